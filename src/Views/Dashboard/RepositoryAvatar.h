#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// A repository's avatar: the first letter of its name, white and bold, on a rounded square
// whose colour comes from the avatar palette by a hash of the name, so one name has one
// colour in every window and every run. 18 in the board's rows, 28 in the sidebar's.
namespace RepositoryAvatarStyle {

// FNV-1a over the name's code points as typed (nothing lower-cased or trimmed), started
// from 1469598103934665603, modulo the palette's size.
int colorIndex(const QString &name);
// The first grapheme, upper-cased; empty for an empty name.
QString letter(const QString &name);
double cornerRadius(double size);
double letterPointSize(double size);

// Paints the avatar of `name` filling `rect` (square), colours resolved against `palette`.
void paint(QPainter &painter, const QRectF &rect, const QString &name, const QPalette &palette);

} // namespace RepositoryAvatarStyle

class RepositoryAvatar final : public QWidget
{
public:
    RepositoryAvatar(const QString &name, int size, QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};
