/*
 * Builds a fixed-size, centred column of labels about the program. It closes on any click or key
 * and signals closed each time it does.
 */
#include "about_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "kestrel_version.h"

namespace kestrel::ui {

AboutWindow::AboutWindow(const QString& dataFolder) {
    setObjectName("About");
    setWindowTitle("About Kestrel");

    auto* name = new QLabel("Kestrel", this);
    name->setObjectName("AboutName");
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    name->setFont(big);
    // The version text comes from the KESTREL_VERSION macro.
    auto* version = new QLabel(QStringLiteral("Version ") + KESTREL_VERSION, this);
    version->setObjectName("AboutVersion");
    auto* purpose = new QLabel(
        "Turns Z80 programs for the TI-82, TI-83 and TI-83 Plus back into\n"
        "TASM assembler source and a listing.",
        this);
    purpose->setObjectName("AboutPurpose");
    // Which copy runs: an installed one reads /usr/share/kestrel, a build
    // folder's its own data/.
    auto* data = new QLabel("Data files: " + QDir::toNativeSeparators(QDir::cleanPath(dataFolder)), this);
    data->setObjectName("AboutData");
    auto* licence = new QLabel(
        "Licence: none chosen yet; ask the Kestrel developers\n"
        "before passing Kestrel on.",
        this);
    licence->setObjectName("AboutLicence");
    // Where the data files' facts come from, as the package's copyright file says.
    auto* sources = new QLabel(
        "The instruction table is Kestrel's own. The include files give the\n"
        "names of system addresses, taken from the public include files of\n"
        "TI (TI-83, TI-83 Plus), squish, Ion, MirageOS, Doors CS,\n"
        "the TI-82 19.006 and CrASH.",
        this);
    sources->setObjectName("AboutSources");
    auto* hint = new QLabel("Click to close.", this);
    // Disabled, so the hint draws in the style's disabled colour.
    hint->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    // The data-folder label is placed after the sources, though it is built before them.
    for (QLabel* label : {name, version, purpose, licence, sources, data, hint}) {
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    // The size the filled layout asks for becomes fixed, so the window cannot be resized.
    setFixedSize(sizeHint());
}

// Any mouse button, anywhere in the window, closes it.
void AboutWindow::mousePressEvent(QMouseEvent*) { close(); }

// Any key closes it as well.
void AboutWindow::keyPressEvent(QKeyEvent*) { close(); }

// Reached from both handlers and from the window system's own close, so closed is emitted however
// the window is closed.
void AboutWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

}  // namespace kestrel::ui
