#include "Views/Common/AlertBox.h"
#include "Views/Common/SheetPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace AlertBox {

int titleBarChrome(const QFontMetrics &titleFont)
{
    // An icon, three buttons and the gaps around them, each about a line high.
    return 8 * titleFont.height();
}

QMessageBox *open(QWidget *parent, const Content &content, QObject *receiver, std::function<void(int button)> done)
{
    auto *box = new QMessageBox(content.icon, content.windowTitle.isEmpty() ? content.text : content.windowTitle,
                                content.text, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    if (!content.informativeText.isEmpty())
        box->setInformativeText(content.informativeText);
    // Names and paths may hold "<": the informative text is never read as markup either.
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    QList<QPushButton *> buttons;
    for (const Button &button : content.buttons) {
        buttons << box->addButton(button.text, button.role);
        if (!button.objectName.isEmpty())
            buttons.last()->setObjectName(button.objectName);
    }
    if (!buttons.isEmpty()) {
        const int defaultIndex = qBound(0, content.defaultButton, int(buttons.size()) - 1);
        box->setDefaultButton(buttons.at(defaultIndex));
        int escape = content.escapeButton;
        for (int i = int(buttons.size()) - 1; escape < 0 && i >= 0; --i) {
            if (content.buttons.at(i).role == QMessageBox::RejectRole)
                escape = i;
        }
        box->setEscapeButton(buttons.at(escape >= 0 && escape < buttons.size() ? escape : defaultIndex));
    }

    // An alert is no window to minimise or maximise; and window managers draw its title
    // between their icon and buttons, so even a two-word text leaves room for the whole title.
    SheetPlacement::makeSheet(box);
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        int room = title.horizontalAdvance(box->windowTitle()) + titleBarChrome(title);
        // Qt wraps the informative text at any character it may break at, which for Chinese
        // is any character: without room of its own a short sentence takes three lines.
        if (!content.informativeText.isEmpty()) {
            const QFontMetrics text(box->font());
            int longest = 0;
            for (const QString &line : content.informativeText.split(QLatin1Char('\n')))
                longest = qMax(longest, text.horizontalAdvance(line));
            room = qMax(room, qMin(longest, informativeTextWidth) + 4 * text.height());
        }
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

    if (!receiver)
        receiver = parent ? static_cast<QObject *>(parent) : box;
    QObject::connect(box, &QMessageBox::finished, receiver, [box, buttons, done = std::move(done)] {
        if (!done)
            return;
        QAbstractButton *clicked = box->clickedButton();
        done(int(buttons.indexOf(qobject_cast<QPushButton *>(clicked))));
    });
    box->open();
    return box;
}

QMessageBox *confirmDestructive(QWidget *parent, const QString &title, const QString &detail,
                                const QString &destructiveText, QObject *receiver,
                                std::function<void(bool confirmed)> done)
{
    Content content;
    content.icon = QMessageBox::Warning;
    content.text = title;
    content.informativeText = detail;
    content.buttons = {{destructiveText, QMessageBox::DestructiveRole},
                       {QStringLiteral("取消"), QMessageBox::RejectRole}};
    content.defaultButton = 1;
    content.escapeButton = 1;
    return open(parent, content, receiver, [done = std::move(done)](int button) {
        if (done)
            done(button == 0);
    });
}

} // namespace AlertBox
