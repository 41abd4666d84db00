#include "Views/Common/AlertBox.h"
#include "Views/Common/SheetFrame.h"
#include "Views/Common/SheetPlacement.h"

#include "Support/SheetWindow.h"
#include "Support/MessageBoxButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A sheet whose operation finishes when the test says so.
class ProbeSheet : public SheetFrame
{
public:
    explicit ProbeSheet(QWidget *parent)
        : SheetFrame(420, parent)
    {
        setHeading("新建", "说明", 1);
        setPrimaryText("创建");
        updatePrimary();
    }
    void heading(const QString &detail, int lines) { setHeading("新建", detail, lines); }
    template<typename Row> Row *addRow()
    {
        auto *row = new Row(this);
        contentLayout()->addWidget(row);
        return row;
    }
    bool allowed = true;
    int runs = 0;
    std::function<void()> finish;

protected:
    bool primaryAllowed() const override { return allowed; }
    void runPrimary(std::function<void()> finished) override
    {
        ++runs;
        finish = std::move(finished);
    }
};

} // namespace

TEST(SheetFrameTest, PrimaryRunsOnceAndClosesTheSheetWhenItsOperationEnds)
{
    QWidget window;
    window.show();
    QPointer<ProbeSheet> sheet = new ProbeSheet(&window);
    sheet->open();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), "新建");
    expectSheetWindow(sheet);

    // Return answers neither button.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(sheet->runs, 0);
    EXPECT_TRUE(sheet->isVisible());

    sheet->allowed = false;
    sheet->updatePrimary();
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->allowed = true;
    sheet->updatePrimary();

    sheet->primaryButton()->click();
    sheet->primaryButton()->click(); // a second press while it runs starts nothing
    EXPECT_EQ(sheet->runs, 1);
    EXPECT_TRUE(sheet->isRunning());
    EXPECT_TRUE(sheet->isVisible());
    sheet->finish();
    EXPECT_FALSE(sheet->isVisible());
    // Closed sheets delete themselves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 2000));
}

// The buttons are made before the rows; still the sheet opens on its first row that can take
// the focus, and Tab goes through the rows before "取消" and the primary button.
TEST(SheetFrameTest, OpensOnItsFirstRowAndTheButtonsComeLastInTheTabChain)
{
    struct Case
    {
        const char *name;
        bool firstRowDisabled;
        bool sheetFocusesTheCheckBox;
    };
    for (const Case &c : {Case{"plain", false, false}, Case{"first row disabled", true, false},
                          Case{"sheet focuses a row itself", false, true}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        auto *sheet = new ProbeSheet(&window);
        auto *name = sheet->addRow<QLineEdit>();
        auto *option = sheet->addRow<QCheckBox>();
        name->setEnabled(!c.firstRowDisabled);
        if (c.sheetFocusesTheCheckBox)
            option->setFocus();
        sheet->open();

        EXPECT_EQ(sheet->focusWidget(),
                  c.firstRowDisabled || c.sheetFocusesTheCheckBox ? static_cast<QWidget *>(option) : name);
        QList<QWidget *> chain;
        for (QWidget *w = name->nextInFocusChain(); w != name; w = w->nextInFocusChain()) {
            if (w == option || w == sheet->cancelButton() || w == sheet->primaryButton())
                chain.append(w);
        }
        EXPECT_EQ(chain, (QList<QWidget *>{option, sheet->cancelButton(), sheet->primaryButton()}));
        sheet->reject();
    }
}

// A sheet sits centred over its window; one taller than a small window at the top of the
// screen stays on the screen, its title in reach.
TEST(SheetPlacementTest, CentredOverTheWindowAndKeptOnTheScreen)
{
    struct Case
    {
        const char *name;
        QSize sheet;
        bool centred;
    };
    for (const Case &c : {Case{"smaller than the window", QSize(400, 300), true},
                          Case{"taller than the window", QSize(600, 550), false}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setGeometry(QRect(QPoint(0, 0), QSize(720, 480)));
        window.show();
        auto *sheet = new QDialog(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setFixedSize(c.sheet);
        SheetPlacement::keepCentred(sheet);
        sheet->show();
        const QRect placed = sheet->frameGeometry();
        const QRect screen = window.screen()->availableGeometry();
        EXPECT_GE(placed.top(), screen.top());
        EXPECT_GE(placed.left(), screen.left());
        if (c.centred)
            EXPECT_LE((placed.center() - window.frameGeometry().center()).manhattanLength(), 2);
        sheet->close();
    }
}

TEST(SheetFrameTest, AnOperationEndingAfterTheSheetWentAwayIsHarmless)
{
    QWidget window;
    auto *sheet = new ProbeSheet(&window);
    sheet->open();
    sheet->primaryButton()->click();
    std::function<void()> finish = sheet->finish;
    sheet->cancelButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    finish();
}

TEST(AlertBoxTest, DestructiveConfirmationDefaultsToCancelAndShowsTextsPlainly)
{
    QWidget window;
    window.show();
    const struct
    {
        const char *name;
        QString press; // empty: Escape
        bool confirmed;
    } cases[] = {
        {"destructive button", "删除 <b>x</b>", true},
        {"cancel", "取消", false},
        {"escape", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> answer;
        QPointer<QMessageBox> box =
            AlertBox::confirmDestructive(&window, "确定删除？", "<i>无法恢复</i>", "删除 <b>x</b>", &window,
                                         [&](bool confirmed) { answer = confirmed; });
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        auto *informative = box->findChild<QLabel *>("qt_msgbox_informativelabel");
        ASSERT_TRUE(informative);
        EXPECT_EQ(informative->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->defaultButton()->text(), "取消");
        EXPECT_EQ(box->escapeButton()->text(), "取消");
        ASSERT_TRUE(buttonWithText(box, "删除 <b>x</b>"));
        EXPECT_EQ(box->buttonRole(buttonWithText(box, "删除 <b>x</b>")), QMessageBox::DestructiveRole);
        if (c.press.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonWithText(box, c.press)->click();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.confirmed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 2000));
    }
}

TEST(AlertBoxTest, AnswerIsDroppedOnceItsReceiverIsGone)
{
    QWidget window;
    window.show();
    auto receiver = std::make_unique<QObject>();
    bool called = false;
    AlertBox::Content content;
    content.text = "通知";
    content.buttons = {{"好", QMessageBox::AcceptRole}};
    QPointer<QMessageBox> box = AlertBox::open(&window, content, receiver.get(), [&](int) { called = true; });
    receiver.reset();
    box->buttons().first()->click();
    EXPECT_FALSE(called);
}

TEST(AlertBoxTest, ButtonsComeInOrderWithTheirRolesAndIndexes)
{
    QWidget window;
    window.show();
    int chosen = -2;
    AlertBox::Content content;
    content.icon = QMessageBox::Warning;
    content.windowTitle = "标题";
    content.text = "工作区有未提交变更";
    content.buttons = {{"自动贮藏并切换", QMessageBox::AcceptRole},
                       {"直接尝试切换", QMessageBox::AcceptRole},
                       {"取消", QMessageBox::RejectRole}};
    QMessageBox *box = AlertBox::open(&window, content, nullptr, [&](int button) { chosen = button; });
    EXPECT_EQ(box->windowTitle(), "标题");
    EXPECT_EQ(box->defaultButton()->text(), "自动贮藏并切换");
    EXPECT_EQ(box->escapeButton()->text(), "取消");
    buttonWithText(box, "直接尝试切换")->click();
    EXPECT_EQ(chosen, 1);
}

TEST(AlertBoxTest, TheTitleAlwaysFitsAndTheTextSetsTheSize)
{
    QWidget window;
    window.resize(1100, 720);
    window.show();
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    struct Row
    {
        const char *name;
        QString text;
    };
    const QString longText = QStringLiteral("Git 命令执行失败: ")
        + QString(QStringLiteral("fatal: unable to access the remote; ")).repeated(8);
    QList<QSize> sizes;
    for (const Row &row : {Row{"two words", QStringLiteral("提交完成")}, Row{"a long failure", longText}}) {
        SCOPED_TRACE(row.name);
        AlertBox::Content content;
        content.windowTitle = "Ravidiv";
        content.text = row.text;
        content.buttons = {{"好", QMessageBox::AcceptRole}};
        QPointer<QMessageBox> box = AlertBox::open(&window, content);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_GE(box->width(), title.horizontalAdvance("Ravidiv") + AlertBox::titleBarChrome(title));
        expectSheetWindow(box);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowTitleHint);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        // The whole text is shown: its lines fit the label.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        sizes << box->size();
        box->buttons().first()->click();
    }
    // A long text makes a wider and taller box, wrapped within the screen.
    EXPECT_GT(sizes.at(1).width(), sizes.at(0).width());
    EXPECT_GT(sizes.at(1).height(), sizes.at(0).height());
    EXPECT_LE(sizes.at(1).width(), 1000);
}

// A short Chinese failure under a short title stays on one line; a long one wraps within
// the text's own width.
TEST(AlertBoxTest, TheInformativeTextGetsRoomForItsLines)
{
    QWidget window;
    window.resize(1100, 720);
    window.show();
    const struct
    {
        const char *name;
        QString text;
        int maxLines;
    } cases[] = {
        {"short", QStringLiteral("Git 命令执行失败: 无法快进合并，分支已分叉"), 1},
        {"long",
         QStringLiteral("Git 命令执行失败: ") + QStringLiteral("无法访问远程仓库，请检查网络连接和凭据。").repeated(6),
         6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlertBox::Content content;
        content.text = QStringLiteral("错误");
        content.informativeText = c.text;
        content.buttons = {{"确定", QMessageBox::AcceptRole}};
        QPointer<QMessageBox> box = AlertBox::open(&window, content);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_TRUE(label);
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        // One line is as high as the text unwrapped (a Chinese fallback font sets it).
        const int oneLine = label->heightForWidth(100000);
        EXPECT_LE(label->heightForWidth(label->width()), c.maxLines * oneLine) << label->width();
        EXPECT_LE(label->width(), AlertBox::informativeTextWidth + 200);
        box->buttons().first()->click();
    }
}

TEST(SheetFrameTest, TheDescriptionIsShownInWholeLinesTheLastOneElided)
{
    QWidget window;
    window.show();
    // The height the lines need as drawn, fallback fonts for the Chinese included.
    const auto neededHeight = [](const QString &text, const QFont &font) {
        qreal height = 0;
        for (const QString &piece : text.split(u'\n')) {
            QTextLayout layout(piece, font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(100000);
            height += line.height();
            layout.endLayout();
        }
        return height;
    };
    const QString sentence("新分支会从贮藏原始基点创建，恢复成功后 Git 将删除这条贮藏记录。");
    struct Row
    {
        const char *name;
        QString detail;
        int lines;
        bool elided;
    };
    for (const Row &row :
         {Row{"short", "保存当前工作区。", 1, false}, Row{"one sentence in two lines", sentence, 2, false},
          Row{"too long for two lines", sentence.repeated(4), 2, true},
          Row{"too long for one line", sentence.repeated(2), 1, true}}) {
        SCOPED_TRACE(row.name);
        QPointer<ProbeSheet> sheet = new ProbeSheet(&window);
        sheet->heading(row.detail, row.lines);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QLabel *detail = sheet->detailLabel();
        const QStringList lines = detail->text().split(u'\n');
        EXPECT_LE(lines.size(), row.lines);
        EXPECT_EQ(lines.last().endsWith(u'…'), row.elided);
        EXPECT_EQ(detail->toolTip().isEmpty(), !row.elided);
        if (!row.elided)
            EXPECT_EQ(detail->text().remove(u'\n'), row.detail);
        // No line is cut through, and each fits the sheet's width.
        EXPECT_GE(detail->height() + 1, neededHeight(detail->text(), detail->font()));
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
        for (const QString &line : lines)
            EXPECT_LE(QFontMetrics(detail->font()).horizontalAdvance(line), detail->width() + 1) << line.toStdString();
        sheet->reject();
    }
}
