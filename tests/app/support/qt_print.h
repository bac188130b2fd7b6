#pragma once
// Readable QString, QStringList and QRect values in test failure messages.
#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << "{\n";
    for (const QString& text : list) {
        *os << "  \"" << text.toStdString() << "\"\n";
    }
    *os << "}";
}
// "x,y wxh", also after << in a failure message.
inline std::ostream& operator<<(std::ostream& os, const QRect& rect) {
    return os << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}
inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << rect;
}
