/*
 * Builds grid columns, each factory starting from text() and then setting its kind and data, and
 * answers how a field value is drawn. Image and check columns both compare values by the text
 * valueKey gives, so a picture or a tick is found only when the texts match exactly.
 */
#include "GridColumn.h"

namespace ui {

GridColumn GridColumn::text(QString field, QString caption, int width)
{
    GridColumn column;
    column.field = std::move(field);
    column.caption = std::move(caption);
    column.width = width;
    return column;
}

GridColumn GridColumn::image(QString field, QString caption, QHash<QString, QIcon> images, int width)
{
    GridColumn column = text(std::move(field), std::move(caption), width);
    column.kind = Kind::Image;
    column.images = std::move(images);
    column.alignment = Qt::AlignCenter;
    return column;
}

GridColumn GridColumn::check(QString field, QString caption, db::Value checked, db::Value unchecked)
{
    GridColumn column = text(std::move(field), std::move(caption));
    column.kind = Kind::Check;
    column.checkedValue = std::move(checked);
    column.uncheckedValue = std::move(unchecked);
    column.alignment = Qt::AlignCenter;
    return column;
}

QHash<QString, QIcon> GridColumn::imagesByIndex(const QList<QIcon>& icons, qint64 first)
{
    QHash<QString, QIcon> images;
    // first 10 with three icons gives the keys "10", "11" and "12".
    for (qsizetype i = 0; i < icons.size(); ++i)
        images.insert(QString::number(first + i), icons[i]);
    return images;
}

QString GridColumn::valueKey(const db::Value& value)
{
    // A null keys as the empty string; imageFor and isChecked test hasValue first, so a null value
    // never matches.
    return value.hasValue() ? value.toString() : QString();
}

QIcon GridColumn::imageFor(const db::Value& value) const
{
    if (!value.hasValue())
        return {};
    return images.value(valueKey(value));
}

bool GridColumn::isChecked(const db::Value& value) const
{
    return value.hasValue() && valueKey(value) == valueKey(checkedValue);
}

} // namespace ui
