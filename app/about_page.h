// The About page: the logo (a click opens the project's web site), what the
// product is, the citation, the terms of use with the maintainers' address
// (a click starts a new e-mail) and the version and release date.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include "click_label.h"
#include "shared_state.h"

namespace velmora {

inline constexpr const char* kWebSite = "https://velmora.example.org";
inline constexpr const char* kMaintainerAddress = "velmora@example.org";
// A new e-mail goes to both maintainers.
inline constexpr const char* kMaintainersMailto =
    "mailto:velmora@example.org,maintainers@velmora.example.org";
inline constexpr const char* kReleaseDate = "2026-12-21";

class AboutPage : public QWidget {
  Q_OBJECT

 public:
  AboutPage(WindowContext& context, QWidget* parent = nullptr);

 public slots:
  void Image1Click();    // the logo: opens the web site
  void RzLabel2Click();  // the mail address: opens a mail to the maintainers

 private:
  WindowContext& m_context;
  ClickLabel* Image1;  // the program's logo, a link to its web site
  QLabel* lblPresentation;
  QPlainTextEdit* mmCitation;
  QLabel* lblFurtherCitation;
  QLabel* lblTerms;
  ClickLabel* RzLabel2;  // the maintainers' mail address, a link
  QLabel* lblVersion;
  QLabel* lblReleaseDate;
};

}  // namespace velmora
