/*
 * Makes a uniquely named folder under the system's temporary directory, writes and reads test
 * files in it by name, and deletes the tree on destruction. Setup and write failures throw;
 * cleanup errors are dropped.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmora::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable to remove them.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Runs before the increment descends into this entry, so a mode 000 folder can be opened by
    // then.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(std::string_view name, std::string_view content) const {
  const std::filesystem::path full = std::filesystem::path(m_path) / std::string(name);
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffer, so late write errors reach the check below.
  out.close();
  // A full disk would otherwise leave an empty fixture and a puzzling failure.
  if (!out) {
    throw std::runtime_error("cannot write the test fixture " + full.string());
  }
  return full.string();
}

std::string TempDir::read(std::string_view name) const {
  // A missing file reads as an empty string, without an error.
  std::ifstream in(std::filesystem::path(m_path) / std::string(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace velmora::testing
