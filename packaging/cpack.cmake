# The Debian package, made by `cpack -G DEB` in a build configured with
# the prefix /usr (scripts/package.sh). Its dependencies are computed from
# the binaries by dpkg-shlibdeps, never listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora project team")
set(CPACK_PACKAGE_CONTACT "Velmora project team <velmora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "concordancer for tagged and raw corpora")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # velmora_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora.example.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The panes and the logo ask for Arial, Courier New and Tahoma: these
# metric-compatible faces keep the columns where they are drawn.
# velmora-cluster runs its shards on Dask distributed; velmora-cli needs none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, python3, python3-distributed")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# CPack puts the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora gives keyword-in-context concordances of a regular expression,
counted patterns of left context, node and right context, collocates with
six association scores, frequency lists of words, tags and clusters, and a
dispersion plot of where the hits fall, for part-of-speech tagged or raw
corpora of hundreds of millions of tokens.
.
The package holds the window (velmora) and velmora-cli, which runs the same
commands without a window and prints exactly what the window saves, with a
small sample corpus, and velmora-cluster, which runs them over a corpus
split across machines with Dask distributed.")
set(CPACK_STRIP_FILES ON)
# The control files get the modes dpkg-deb and lintian expect (0644, scripts 0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
