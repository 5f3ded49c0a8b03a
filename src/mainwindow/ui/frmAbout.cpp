/*
 * Builds the fixed-size About window in its constructor: logo, title and version on top, the
 * description between two etched lines, the OK button below. OK closes the window through accept.
 */
#include "mainwindow/ui/frmAbout.h"

#include "common/Version.h"
#include "widgets/ui/Pictures.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QFrame* etchedLine(const QString& name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    // The sunken shadow is what makes a plain horizontal line look etched.
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(ProgramLogo(64));

    auto* title = new QLabel(ApplicationTitle, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    // Starts from the label's own font, so the family stays the desktop's while size and weight
    // change.
    QFont font = title->font();
    font.setPointSize(10);
    font.setBold(true);
    title->setFont(font);

    auto* version = new QLabel(Version::text(), this);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* description = new QLabel(
        QStringLiteral("Программа для организации питания и учета продуктов в лечебно-профилактических организациях"),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The logo spans the title and version rows, so both texts stand beside it.
    layout->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(etchedLine(QStringLiteral("Line1_1"), this), 2, 0, 1, 2);
    layout->addWidget(description, 3, 0, 1, 2);
    layout->addWidget(etchedLine(QStringLiteral("Line1_2"), this), 4, 0, 1, 2);
    layout->addWidget(ok, 5, 1, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A word-wrapped label can take many widths; the minimum of 320 pixels keeps the text from
    // wrapping into a narrow column, and the fixed-size layout takes it into account.
    description->setMinimumWidth(320);
}
