/*
 * Turns bytes into a QString by decoding each run of well-formed UTF-8 normally and mapping each
 * byte that starts no valid sequence to U+DC00 plus that byte. encode reverses this: every lone
 * escape surrogate goes back to its low byte, and the text between escapes goes through toUtf8.
 * displayed and holdsRawBytes use the same isEscape test, which skips a low surrogate that follows
 * a high one.
 */
#include "Platform/LosslessText.h"

namespace LosslessText {

namespace {

// Only bytes 0x80..0xFF can be invalid, since any byte below 0x80 is a one-byte sequence.
constexpr char16_t firstEscape = 0xDC80;
constexpr char16_t lastEscape = 0xDCFF;

bool isEscape(QChar c, QChar before)
{
    // A low surrogate after a high one is half of a real character, never a kept byte.
    return c.unicode() >= firstEscape && c.unicode() <= lastEscape && !before.isHighSurrogate();
}

bool isContinuation(uchar byte)
{
    // Continuation bytes have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `i`, or 0 when the byte there does not
// start one (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
qsizetype sequenceLength(QByteArrayView bytes, qsizetype i)
{
    const uchar lead = uchar(bytes[i]);
    const qsizetype left = bytes.size() - i;
    auto at = [&](qsizetype k) { return uchar(bytes[i + k]); };
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start an overlong two-byte form.
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(at(1)) || !isContinuation(at(2)))
            return 0;
        // E0 followed by a byte below A0 would be overlong; ED followed by a byte above 9F would
        // encode a surrogate.
        if ((lead == 0xE0 && at(1) < 0xA0) || (lead == 0xED && at(1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(at(1)) || !isContinuation(at(2)) || !isContinuation(at(3)))
            return 0;
        // F0 followed by a byte below 90 would be overlong; F4 followed by a byte above 8F would
        // pass U+10FFFF. Leads F5..FF and stray continuation bytes return 0 below.
        if ((lead == 0xF0 && at(1) < 0x90) || (lead == 0xF4 && at(1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = sequenceLength(bytes, i);
        // Valid sequences are only skipped here; the whole run is decoded in one fromUtf8 call
        // once an invalid byte or the end is reached.
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(runStart, i - runStart));
        // Bytes 61 FF 62 give "a", U+DCFF, "b"; a cut-off E4 B8 gives U+DCE4 then U+DCB8, because
        // each byte is tested again on its own.
        text += QChar(char16_t(0xDC00 | uchar(bytes[i])));
        runStart = ++i;
    }
    text += QString::fromUtf8(bytes.sliced(runStart));
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscape(text[i], i > 0 ? text[i - 1] : QChar()))
            continue;
        bytes += text.sliced(runStart, i - runStart).toUtf8();
        // The low byte of U+DC80..U+DCFF is the original byte 0x80..0xFF.
        bytes += char(text[i].unicode() & 0xFF);
        runStart = i + 1;
    }
    bytes += text.sliced(runStart).toUtf8();
    return bytes;
}

QString displayed(const QString &text)
{
    // Without escapes the text is returned as it is.
    if (!holdsRawBytes(text))
        return text;
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The preceding character is read from the unchanged text, so the pair test always sees
        // the original characters.
        if (isEscape(shown[i], i > 0 ? text[i - 1] : QChar()))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

bool holdsRawBytes(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isEscape(text[i], i > 0 ? text[i - 1] : QChar()))
            return true;
    }
    return false;
}

} // namespace LosslessText
