#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text that keeps every byte of a name git printed, also a file name that is not UTF-8
// (names on Linux are bytes, not text). Valid UTF-8 decodes as usual; each byte of an
// invalid sequence becomes one lone surrogate U+DC80..U+DCFF, which decoded UTF-8 never
// holds, so encode() gives the original bytes back. Such a text is a name git and the file
// system both accept: the process layer encodes every argument this way, LocalFile every
// path. Screens show displayed(), where a kept byte reads as U+FFFD.
namespace LosslessText {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// The text with each kept byte replaced by U+FFFD, for showing.
QString displayed(const QString &text);
// Whether the text holds a byte that was not UTF-8.
bool holdsRawBytes(QStringView text);

} // namespace LosslessText
