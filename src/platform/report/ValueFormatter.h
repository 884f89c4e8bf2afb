#pragma once

#include <QString>
#include <QVariant>

namespace report {

// Turns a value into printed text with an object's format, in the program's locale (QLocale()).
//   numbers: "0.000" (three decimals), "0" (none), "#,##0.00" (digit groups), "0.##" (up to two decimals)
//   dates:   "dd.mm.yyyy", "mm.yy", "dd.mm.yy hh:nn" (nn: minutes)
// Text is never formatted; an empty format prints numbers as they are and dates in the short date form.
class ValueFormatter {
public:
    explicit ValueFormatter(const QString& format = {});

    QString operator()(const QVariant& value) const;

    static bool isNumber(const QVariant& value);
    static QString qtDateFormat(const QString& format);

private:
    QString formatNumber(double number) const;
    QString formatDate(const QVariant& value) const;

    QString m_format;
    int m_minDecimals = 0;
    int m_maxDecimals = -1;
    bool m_grouping = false;
    QString m_dateFormat;
};

} // namespace report
