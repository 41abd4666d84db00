/*
 * Shows the view model's current operation progress as a tinted strip. The constructor lays out a
 * symbol, a title and detail column, and a fixed-width bar. It connects operationProgressChanged
 * to showProgress and calls that once, so a running operation shows at once. showProgress hides
 * the whole widget when there is no progress; otherwise it fills the texts and accessible strings,
 * and sets the bar from progressFraction. progressFraction reads the number ending at the first
 * "%". MiddleElidedLabel keeps the full detail and elides it again on every resize.
 */
#include "Views/Operations/GitRemoteProgressBanner.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A thousand steps give the bar tenth-of-a-percent resolution: 42.5% becomes 425.
constexpr int kBarRange = 1000;

// One line that shortens its text in the middle to the width it is given.
class MiddleElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Stores the unelided text, so later resizes can elide it afresh instead of shortening an
    // already shortened string.
    void setFullText(const QString &text)
    {
        m_full = text;
        elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // qMax keeps the width at zero or more for a label that has not been laid out yet.
    void elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, qMax(0, width()))); }

    QString m_full;
};

} // namespace

GitRemoteProgressBanner::GitRemoteProgressBanner(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_title(new QLabel(this))
    , m_detail(new MiddleElidedLabel(this))
    , m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("remoteProgressBanner"));
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 7);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(QStringLiteral("arrow.up.arrow.down.circle"), ViewPalette::blue, 18, this));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::ui(12, QFont::DemiBold));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(Fonts::ui(10));
    ViewPalette::makeSecondary(m_detail);
    // The detail gives way to the bar: it shrinks and is elided, never wraps.
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The title ignores its own text width too, so a long title cannot widen the row and squeeze
    // the fixed-width bar.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    row->addSpacing(12);

    m_bar->setFixedWidth(160);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(8);
    row->addWidget(m_bar, 0, Qt::AlignVCenter);

    connect(viewModel, &GitWorkspaceViewModel::operationProgressChanged, this,
            [this] { showProgress(m_viewModel->operationProgress()); });
    showProgress(viewModel->operationProgress());
}

std::optional<double> GitRemoteProgressBanner::progressFraction(const std::optional<QString> &detail)
{
    if (!detail)
        return std::nullopt;
    const qsizetype percent = detail->indexOf(u'%');
    // Covers both no "%" (-1) and a "%" at index 0, with nothing before it to read.
    if (percent <= 0)
        return std::nullopt;
    // The run of numerals and at most one point that ends right at the "%".
    qsizetype start = percent;
    bool point = false;
    // Walks left from the "%" over numerals and the first point only. For "1.2.3%" it takes 3, the
    // point and 2, then stops at the second point, leaving "2.3".
    while (start > 0) {
        const QChar c = detail->at(start - 1);
        if (c == u'.' && !point) {
            point = true;
        } else if (!c.isNumber()) {
            break;
        }
        --start;
    }
    QString number = detail->mid(start, percent - start);
    // A point that opens the run belongs to the text before it ("v.5%": 5).
    if (number.startsWith(u'.'))
        number.remove(0, 1);
    // An empty run (a space before "%") or one ending in a point ("5.%") gives no value.
    if (number.isEmpty() || number.endsWith(u'.'))
        return std::nullopt;
    for (const QChar c : std::as_const(number)) {
        if (c != u'.' && (c < u'0' || c > u'9'))
            return std::nullopt; // full-width or other numerals
    }
    const qsizetype dot = number.indexOf(u'.');
    bool ok = false;
    // The part before the point goes through toLongLong; for "42.5" that is "42".
    const qint64 whole = (dot < 0 ? number : number.left(dot)).toLongLong(&ok);
    if (!ok)
        return std::nullopt; // beyond 64 bits
    double value = double(whole);
    if (dot >= 0) {
        double scale = 0.1;
        // Each digit after the point adds its value times a tenth, then a hundredth, and so on: 42
        // + 5 × 0.1 = 42.5, giving 0.425.
        for (qsizetype i = dot + 1; i < number.size(); ++i, scale /= 10)
            value += (number.at(i).unicode() - u'0') * scale;
    }
    // Values over 100 are clamped: "150%" fills the bar.
    return std::clamp(value / 100.0, 0.0, 1.0);
}

QString GitRemoteProgressBanner::accessibleValue() const
{
    return m_detailText.isEmpty() ? QStringLiteral("进行中") : m_detailText;
}

void GitRemoteProgressBanner::showProgress(const std::optional<WorkspaceOperationProgress> &progress)
{
    setVisible(progress.has_value());
    if (!progress) {
        // Cleared so accessibleValue falls back to "进行中" while nothing runs.
        m_detailText.clear();
        return;
    }
    m_title->setText(progress->title);
    m_detailText = progress->detail.value_or(QString());
    // A missing detail hides the line, but a present empty detail keeps its row.
    m_detail->setVisible(progress->detail.has_value());
    // The cast holds because the constructor created m_detail as a MiddleElidedLabel.
    static_cast<MiddleElidedLabel *>(m_detail)->setFullText(m_detailText);

    if (const std::optional<double> fraction = progressFraction(progress->detail)) {
        m_bar->setRange(0, kBarRange);
        // Adding 0.5 before truncating rounds to the nearest step: 0.4256 gives 425.56, which
        // becomes 426.
        m_bar->setValue(int(*fraction * kBarRange + 0.5));
    } else {
        // A range of zero to zero makes QProgressBar show its busy animation instead of a fill.
        m_bar->setRange(0, 0); // busy
    }
    setAccessibleName(progress->title);
    setAccessibleDescription(accessibleValue());
    update();
}

void GitRemoteProgressBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A faint blue tint under the whole banner, and a one-pixel separator along its bottom edge.
    painter.fillRect(rect(), ViewPalette::withAlpha(ViewPalette::blue(palette()), 0.08));
    painter.fillRect(QRect(0, height() - 1, width(), 1), ViewPalette::separator(palette()));
}
