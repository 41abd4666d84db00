#pragma once

#include "Views/Common/ViewPalette.h"

#include <QLabel>

// A symbol at a size in points, tinted by a colour rule that is worked out again when the
// palette changes. Hidden when no glyph is bundled for the name.
class SymbolLabel : public QLabel
{
    Q_OBJECT

public:
    SymbolLabel(const QString &name, ViewPalette::ColorRule tint, int size = 13, QWidget *parent = nullptr);

    QString symbolName() const { return m_name; }
    void setSymbol(const QString &name, ViewPalette::ColorRule tint);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updatePixmap();

    QString m_name;
    ViewPalette::ColorRule m_tint;
    int m_size;
};
