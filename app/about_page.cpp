/*
 * Builds the About page once, in the constructor, and turns clicks on its two link labels into
 * requests to open a web or mail address. The longer texts are read from the Qt resources under
 * :/about/ at construction and not reloaded, while the short ones come from constants. The slots
 * hand their address to the prompts object of m_context, which is kept by reference, so the
 * context must outlive the page.
 */
#include "about_page.h"

#include <QFile>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "logo.h"
#include "velmora/version.h"
#include "widget_names.h"

namespace velmora {

namespace {

// Gives an empty string when the resource cannot be opened, so a missing text leaves its widget
// blank and the page still opens.
QString resourceText(const QString& name) {
  QFile file(QStringLiteral(":/about/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.readAll()).trimmed();
}

QLabel* paragraph(QWidget* parent, const char* name, const QString& html,
                  const QString& accessible) {
  auto* label = named(new QLabel(html, parent), name, accessible);
  label->setWordWrap(true);
  // The format is set outright because a label otherwise guesses from its content whether a text
  // is rich or plain.
  label->setTextFormat(Qt::RichText);
  label->setMaximumWidth(760);
  return label;
}

}  // namespace

AboutPage::AboutPage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  Image1 = named(new ClickLabel(this), "Image1", tr("Velmora web site"));
  Image1->setPixmap(velmoraLogo(72));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QString::fromLatin1(kWebSite));

  lblPresentation =
      paragraph(this, "lblPresentation", resourceText("presentation.html"), tr("About Velmora"));
  mmCitation = named(new QPlainTextEdit(resourceText("citation.txt"), this), "mmCitation",
                     tr("Recommended citation"));
  mmCitation->setReadOnly(true);
  mmCitation->setMaximumWidth(760);
  // Room for three lines of text plus 12 pixels for frame and margins: a line spacing of 16 gives
  // 16 * 3 + 12 = 60 pixels. Longer citations scroll.
  mmCitation->setFixedHeight(mmCitation->fontMetrics().lineSpacing() * 3 + 12);
  lblFurtherCitation = paragraph(this, "lblFurtherCitation", resourceText("further_citation.html"),
                                 tr("Further citation"));
  lblTerms = paragraph(this, "lblTerms", resourceText("terms.html"), tr("Terms of use"));

  RzLabel2 = named(new ClickLabel(this), "RzLabel2", tr("E-mail the maintainers"));
  RzLabel2->setText(QString::fromLatin1(kMaintainerAddress));
  RzLabel2->setCursor(Qt::PointingHandCursor);
  RzLabel2->setHoverColor(QColor(255, 0, 128));
  QFont mailFont = RzLabel2->font();
  mailFont.setUnderline(true);
  RzLabel2->setFont(mailFont);
  QPalette mailPalette = RzLabel2->palette();
  // This blue is the resting colour: ClickLabel saves the palette when the mouse enters and puts
  // it back when it leaves.
  mailPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  RzLabel2->setPalette(mailPalette);

  lblVersion = named(new QLabel(tr("Version ") + QLatin1String(kVersion), this), "lblVersion");
  lblReleaseDate = named(new QLabel(tr("Released ") + QString::fromLatin1(kReleaseDate), this),
                         "lblReleaseDate");
  for (QLabel* label : {lblVersion, lblReleaseDate}) {
    label->setAlignment(Qt::AlignRight);
    label->setForegroundRole(QPalette::PlaceholderText);
  }

  auto* citationCaption = new QLabel(tr("Please cite Velmora as:"), this);
  citationCaption->setBuddy(mmCitation);

  auto* text = new QVBoxLayout;
  text->setSpacing(12);
  text->addWidget(Image1);
  text->addWidget(lblPresentation);
  text->addWidget(citationCaption);
  text->addWidget(mmCitation);
  text->addWidget(lblFurtherCitation);
  text->addWidget(lblTerms);
  text->addWidget(RzLabel2);
  text->addStretch(1);

  auto* corner = new QVBoxLayout;
  // The stretch above the labels pushes version and date down to the bottom corner.
  corner->addStretch(1);
  corner->addWidget(lblVersion);
  corner->addWidget(lblReleaseDate);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(40, 24, 24, 16);
  layout->addLayout(text, 1);
  layout->addLayout(corner);

  connect(Image1, &ClickLabel::clicked, this, &AboutPage::Image1Click);
  connect(RzLabel2, &ClickLabel::clicked, this, &AboutPage::RzLabel2Click);
}

void AboutPage::Image1Click() {
  m_context.prompts.openUrl(QUrl(QString::fromLatin1(kWebSite)));
}

void AboutPage::RzLabel2Click() {
  m_context.prompts.openUrl(QUrl(QString::fromLatin1(kMaintainersMailto)));
}

}  // namespace velmora
