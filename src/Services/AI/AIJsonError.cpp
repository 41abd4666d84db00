/*
 * Reports where the JSON parse failed: the offset and Qt's error text.
 */
#include "Services/AI/AIJsonError.h"

QString AIJsonError::localizedDescription() const
{
    return QStringLiteral("AI 服务的回复不是有效的 JSON（位置 %1：%2）").arg(m_error.offset).arg(m_error.errorString());
}
