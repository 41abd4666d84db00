/*
 * Builds the home screen for screenshots from a real RepositoryListView over real view models, fed
 * by a stub dashboard service whose answers are fixed per repository name. makeHomeScreen saves a
 * long list of recent repositories into temporary defaults and gives three of them prepared
 * entries with cards. It also wires a RepositoryViewModel whose repository opening never finishes,
 * then applies the state the chosen HomeShot asks for. HomeWindow owns every dependency so they
 * live as long as the grabbed widget, and it removes the view before the view models.
 * makeHomeHeaders builds one such screen per width and stacks grabs of their header rows, with
 * captions, in a single gallery widget.
 */
#include "HomeGallery.h"

#include "Services/Dashboard/DashboardServiceFixture.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/HomeInbox.h"
#include "ViewModels/RepositoryDashboardViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Dashboard/RepositoryListHeader.h"
#include "Views/Dashboard/RepositoryListView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPromise>
#include <QVBoxLayout>

namespace {

using Lane = RepositoryDashboardLane;
using Kind = RepositoryDashboardItemKind;
using Source = RepositoryDashboardSource;
using Tone = RepositoryDashboardTone;

// Taken once, so every lastAccessed and card timestamp is an offset from the same instant and the
// hour offsets below stay consistent with each other within one run.
const QDateTime kHomeNow = QDateTime::currentDateTimeUtc();

// Answers each repository with the entry the picture gave it, at once or never.
class PictureService : public RepositoryDashboardService
{
public:
    using RepositoryDashboardService::RepositoryDashboardService;

    // With never set, returns the future of a promise that is started but never finished; keeping
    // the shared pointer in waiting keeps the promise alive, so the future stays pending.
    // Otherwise the lookup is by name, and the summary's repository is overwritten with the
    // caller's, so the entry carries whatever id and path the caller passed.
    QFuture<RepositoryDashboardEntry> loadEntryAsync(const Repository &repository, const Refresh &) const override
    {
        if (never) {
            // The lock serialises appends to waiting, which is mutable only because this method is
            // const.
            QMutexLocker lock(&mutex);
            auto promise = std::make_shared<QPromise<RepositoryDashboardEntry>>();
            promise->start();
            waiting.append(promise);
            return promise->future();
        }
        // QHash::value gives a default-constructed entry for a name never inserted, so every
        // repository except the three prepared ones is answered with an empty entry.
        RepositoryDashboardEntry entry = entries.value(repository.name);
        entry.summary.repository = repository;
        return QtFuture::makeReadyFuture(entry);
    }

    QHash<QString, RepositoryDashboardEntry> entries;
    bool never = false;
    mutable QMutex mutex;
    mutable QList<std::shared_ptr<QPromise<RepositoryDashboardEntry>>> waiting;
};

// Places the repository under the home folder's Projects directory and dates its last access
// hoursAgo hours before kHomeNow; for example, 26 hours puts it 93600 seconds earlier. A nullopt
// branch leaves currentBranch empty.
Repository recentRepository(const QString &name, std::optional<QString> branch, int hoursAgo)
{
    Repository repository;
    repository.name = name;
    repository.path = QDir::homePath() + QStringLiteral("/Projects/") + name;
    repository.currentBranch = std::move(branch);
    repository.lastAccessed = kHomeNow.addSecs(-3600 * hoursAgo);
    return repository;
}

// The id is the repository name plus the suffix, so "ravidiv" with ":issue-1" gives
// "ravidiv:issue-1" and ids stay unique across repositories. Every card gets the same fixed detail
// text and an updatedAt three hours before kHomeNow.
RepositoryDashboardItem card(const Repository &repository, const QString &suffix, Lane lane, Kind kind, Source source,
                             Tone tone, const QString &symbol, const QString &title, const QString &subtitle,
                             const QString &status)
{
    return {.id = repository.name + suffix,
            .repositoryID = repository.id,
            .repositoryName = repository.name,
            .lane = lane,
            .source = source,
            .kind = kind,
            .title = title,
            .subtitle = subtitle,
            .detail = QStringLiteral("3 小时前"),
            .status = status,
            .tone = tone,
            .systemImage = symbol,
            .updatedAt = kHomeNow.addSecs(-3 * 3600)};
}

// The inbox of a picture: a count for its source row and the header.
class PictureInbox : public EmptyHomeInbox
{
public:
    // Reports the same nonzero count, 12, for all and visible actions, so the source row and
    // header have a count to draw without any real inbox data.
    int actionCount() const override { return 12; }
    int visibleActionCount() const override { return 12; }
};

// Everything the screen uses, kept alive with the window.
struct HomeWindow : QWidget
{
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    // The declaration order is the construction order: the keychain wraps keyring and the store
    // takes defaults and keychain, so both must stay above it; destruction runs in reverse.
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};
    DashboardServiceFixture hosting;
    // Built from the hosting fixture's dependencies, so hosting must be declared above it.
    std::shared_ptr<PictureService> service = std::make_shared<PictureService>(hosting.dependencies());
    std::unique_ptr<RepositoryDashboardViewModel> dashboard;
    PictureInbox inbox;
    std::unique_ptr<RepositoryViewModel> viewModel;
    // Started in makeHomeScreen and never finished, so the future every openRepository call
    // returns stays pending for the window's life.
    std::shared_ptr<QPromise<Repository>> opening = std::make_shared<QPromise<Repository>>();

    ~HomeWindow() override
    {
        // The screen goes first: it watches the view models.
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        // The view models go before the answers they wait for, which are then dropped.
        viewModel.reset();
        dashboard.reset();
    }
};

} // namespace

// The view is made last, after both view models and the inbox are set up, and the shot-specific
// state is applied only after the window has its size.
std::unique_ptr<QWidget> makeHomeScreen(HomeShot shot, QSize size)
{
    auto window = std::make_unique<HomeWindow>();
    window->setWindowTitle(QStringLiteral("Ravidiv — 跨项目工作台"));

    QList<Repository> known{
        recentRepository(QStringLiteral("ravidiv"), QStringLiteral("main"), 1),
        recentRepository(QStringLiteral("一个名字非常非常长的内部工具仓库-with-an-english-tail"),
                         QStringLiteral("feature/一个相当长的分支名称用来检查侧栏的截断"), 5),
        recentRepository(QStringLiteral("payments-service"), QStringLiteral("release/2.4"), 26),
        recentRepository(QStringLiteral("docs"), std::nullopt, 50),
    };
    // Adds service-01 through service-14 (two digits, zero-padded), last accessed 80, 110, and so
    // on up to 470 hours ago, all older than the four named ones.
    for (int i = 0; i < 14; ++i)
        known.append(recentRepository(QStringLiteral("service-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                      QStringLiteral("main"), 80 + i * 30));
    // Saved into the temporary defaults before the repository view model is created over this
    // store.
    window->store.saveRecentRepositories(known);

    // References into known, which is not changed again, so they stay valid while the entries are
    // built.
    const Repository &app = known.at(0);
    const Repository &tool = known.at(1);
    const Repository &payments = known.at(2);
    RepositoryDashboardEntry appEntry;
    appEntry.summary = {
        .branch = "main", .workItemCount = 2, .changeRequestCount = 1, .status = "2 个 Issue", .tone = Tone::accent};
    appEntry.items = {
        card(app, ":issue-1", Lane::pending, Kind::workItem, Source::workItems, Tone::accent, "exclamationmark.circle",
             "登录页在窄窗口里按钮被截断，需要改成两行布局并检查所有语言", "#128 · 分配给你", "待处理"),
        card(app, ":issue-2", Lane::pending, Kind::workItem, Source::workItems, Tone::accent, "exclamationmark.circle",
             "同步失败时给出可读的错误", "#131 · 分配给你", "待处理"),
        card(app, ":pr-1", Lane::review, Kind::changeRequest, Source::changeRequests, Tone::danger,
             "arrow.triangle.pull", "重构首页看板的布局计算", "!42 · 请求你审查", "等待审查"),
    };
    RepositoryDashboardEntry toolEntry;
    toolEntry.summary = {.branch = "feature/一个相当长的分支名称用来检查侧栏的截断",
                         .localChangeCount = 7,
                         .status = "7 个本地更改",
                         .tone = Tone::warning};
    toolEntry.items = {card(tool, ":local", Lane::localRisk, Kind::localChange, Source::localChanges, Tone::warning,
                            "externaldrive.badge.exclamationmark", "7 个文件尚未提交",
                            "feature/一个相当长的分支名称用来检查侧栏的截断", "未提交")};
    RepositoryDashboardEntry paymentsEntry;
    paymentsEntry.summary = {.branch = "release/2.4", .behind = 3, .status = "落后 3", .tone = Tone::warning};
    paymentsEntry.items = {card(payments, ":sync", Lane::sync, Kind::sync, Source::localChanges, Tone::warning,
                                "arrow.down.circle", "落后上游 3 个提交", "release/2.4", "需要拉取")};
    window->service->entries.insert(app.name, appEntry);
    window->service->entries.insert(tool.name, toolEntry);
    window->service->entries.insert(payments.name, paymentsEntry);
    // For firstLoad, every load returns a pending future, so no entry ever arrives.
    window->service->never = shot == HomeShot::firstLoad;

    // The dashboard reads the fixture's defaults, not the window's own TempUserDefaults.
    RepositoryDashboardViewModel::Dependencies parts;
    parts.defaults = &window->hosting.defaults.defaults();
    parts.service = window->service;
    window->dashboard = std::make_unique<RepositoryDashboardViewModel>(std::move(parts));
    if (shot == HomeShot::inbox)
        window->dashboard->setSelectedSource(Source::actionInbox);
    // Replaces the inbox board with a centred placeholder label; the repositories, name and open
    // action it is given are ignored.
    window->inbox.setBoardFactory(
        [](const QList<Repository> &, const QString &, HomeInbox::OpenAction, QWidget *parent) {
            auto *board = new QLabel(QStringLiteral("（待办收件箱的看板）"), parent);
            board->setAlignment(Qt::AlignCenter);
            return board;
        });

    RepositoryViewModel::Dependencies gateway;
    gateway.store = &window->store;
    // The lambda captures its own copy of the shared pointer, so it keeps the promise alive
    // independently of the window member.
    std::shared_ptr<QPromise<Repository>> opening = window->opening;
    opening->start();
    gateway.openRepository = [opening](const QString &) { return opening->future(); };
    window->viewModel = std::make_unique<RepositoryViewModel>(std::move(gateway));

    auto *view = new RepositoryListView(
        *window->viewModel, *window->dashboard, window->inbox, [](RepositoryDashboardDestination) {}, window.get());
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->resize(size);
    // Adds a repository whose opening never finishes, for the overlay shot.
    if (shot == HomeShot::overlay)
        window->viewModel->addRepository(QDir::homePath() + QStringLiteral("/Projects/新仓库"));
    if (shot == HomeShot::alert)
        window->viewModel->setErrorMessage(QStringLiteral("无效的路径"));
    // A search text that none of the picture's repositories should match.
    if (shot == HomeShot::noResults)
        view->setSearchText(QStringLiteral("不存在的项目"));
    return window;
}

// Widths always start at 1280 and end at 720, with the window's width in between only when it
// differs from both; a width of 1000 gives 1280, 1000, 720, and a width of 720 gives just 1280,
// 720.
std::unique_ptr<QWidget> makeHomeHeaders(bool inbox, QSize size)
{
    auto gallery = std::make_unique<QWidget>();
    gallery->setWindowTitle(inbox ? QStringLiteral("首页标题栏 · 行动收件箱")
                                  : QStringLiteral("首页标题栏 · 全部工作"));
    auto *column = new QVBoxLayout(gallery.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<int> widths{1280};
    if (size.width() != 1280 && size.width() != 720)
        widths.append(size.width());
    widths.append(720);
    for (int width : widths) {
        // Each width gets its own complete home screen, 300 pixels tall. It is destroyed at the
        // end of the iteration, after its header has been copied into a pixmap.
        std::unique_ptr<QWidget> home = makeHomeScreen(inbox ? HomeShot::inbox : HomeShot::board, {width, 300});
        auto *view = home->findChild<RepositoryListView *>();
        // The cast holds because makeHomeScreen always returns a HomeWindow.
        auto *window = static_cast<HomeWindow *>(home.get());
        if (inbox) {
            // Selects the second repository of the view model's list, then a platform and a
            // filter, so the header carries selections.
            window->inbox.setSelectedRepositoryID(window->viewModel->repositories().at(1).id);
            window->inbox.setSelectedPlatform(HostingPlatform::gitlab);
            window->inbox.setSelectedFilter(RepositoryDashboardFilter::mine);
        } else {
            window->dashboard->setSelectedFilter(RepositoryDashboardFilter::localRisk);
        }
        view->setSearchText(QStringLiteral("登录"));
        // Showing the screen and processing events lets the layout run, so the header has chosen
        // its form before it is read and grabbed.
        home->show();
        QApplication::processEvents();
        // The caption records which form the header chose at this width.
        const bool wide = view->shownHeader()->form() == RepositoryListHeader::Form::wide;
        auto *caption = new QLabel(
            QStringLiteral("%1 px · %2").arg(width).arg(wide ? QStringLiteral("宽") : QStringLiteral("紧凑")),
            gallery.get());
        caption->setContentsMargins(14, 8, 14, 4);
        column->addWidget(caption);
        auto *picture = new QLabel(gallery.get());
        picture->setPixmap(view->headerRow()->grab());
        picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(picture);
    }
    column->addStretch(1);
    // The height is a 120-pixel base plus 90 per width, so three widths give 390.
    gallery->resize(1280, 120 + 90 * int(widths.size()));
    return gallery;
}
