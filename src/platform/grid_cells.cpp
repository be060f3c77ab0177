/*
 * Stands between a query model and the grid that shows it. It can add a check column at position 0
 * whose marks it keeps itself. It formats numbers and dates for display in the user's locale, and
 * turns typed text into a value of the column's type before passing it to the source. ReadColumns
 * takes the column types from the source's record, and finds the text columns holding dates, each
 * time the source is set or reset. checked_ holds the numbers of checked rows; it is cleared on
 * reset and shifted on row insertion and removal, so the marks stay with their rows.
 */
#include "platform/grid_cells.h"

#include "data/sql.h"
#include "util/quor_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQueryModel>
#include <algorithm>
#include <limits>

namespace {

QLocale NumberLocale()
{
    QLocale locale;
    // Record numbers and IDs read wrongly with a thousands separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString DateTimeText(const QDateTime& dateTime)
{
    // A time of exactly midnight shows the date alone, so dates stored as date-times do not show
    // 00:00.
    if (dateTime.time() == QTime(0, 0))
        return ShortDateText(dateTime.date());
    return ShortDateText(dateTime.date()) + QLatin1Char(' ') +
           QLocale().toString(dateTime.time(), QLocale::ShortFormat);
}

// Text that DateFromText does not read as a date or date-time is returned unchanged.
QVariant ShownText(const QVariant& value)
{
    const QVariant date = DateFromText(value.toString());
    if (date.typeId() == QMetaType::QDate)
        return ShortDateText(date.toDate());
    if (date.typeId() == QMetaType::QDateTime)
        return DateTimeText(date.toDateTime());
    return value;
}

bool IsIntegerMetaType(int typeId)
{
    return IsNumberMetaType(typeId) && typeId != QMetaType::Double && typeId != QMetaType::Float;
}

bool IsBlank(const QVariant& value)
{
    // Text of only spaces counts as blank, like null.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// A number typed in the user's format, or with a point.
std::optional<double> TypedNumber(const QVariant& typed)
{
    if (typed.typeId() == QMetaType::Bool)
        return typed.toBool() ? 1.0 : 0.0;
    if (IsNumberMetaType(typed.typeId()))
        return typed.toDouble();
    const QString text = typed.toString().trimmed();
    bool ok = false;
    double number = NumberLocale().toDouble(text, &ok);
    // Text the user's locale cannot read is tried in the C locale, which takes a point as the
    // decimal separator.
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QVariant IntegerFor(const QVariant& typed)
{
    const std::optional<double> number = TypedNumber(typed);
    // Only whole numbers pass. The cast turns 2.5 into 2, 2.0 differs from 2.5, and the invalid
    // variant returned rejects the edit.
    if (!number || *number != static_cast<double>(static_cast<qlonglong>(*number)))
        return {};
    const auto whole = static_cast<qlonglong>(*number);
    // Values that fit an int come back as int; 3000000000 comes back as qlonglong.
    if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
        return static_cast<int>(whole);
    return whole;
}

QVariant DateFor(const QVariant& typed, bool withTime)
{
    QDateTime dateTime;
    if (typed.typeId() == QMetaType::QDate)
        dateTime = QDateTime(typed.toDate(), QTime(0, 0));
    else if (typed.typeId() == QMetaType::QDateTime)
        dateTime = typed.toDateTime();
    else {
        const QString text = typed.toString().trimmed();
        const QDate date = DateFromTyped(text);
        // Typed text is read in the user's short date format or as an ISO date first. Failing that
        // it is read in the stored text form, which also takes a time.
        dateTime = date.isValid() ? QDateTime(date, QTime(0, 0)) : DateFromText(text).toDateTime();
    }
    if (!dateTime.isValid())
        return {};
    // Only a column declared as date-time keeps the time; elsewhere a typed time is dropped.
    return withTime ? QVariant(dateTime) : QVariant(dateTime.date());
}

} // namespace

QVariant ShownValue(const QVariant& value, bool datesAsText)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return ShortDateText(value.toDate());
    case QMetaType::QDateTime:
        return DateTimeText(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed notation with the fewest digits that read back as the same value, so 0.1 shows as
        // 0.1 and no exponent appears.
        return NumberLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return NumberLocale().toString(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return NumberLocale().toString(value.toULongLong());
    case QMetaType::QString:
        // Text is looked at for dates only when dates are shown as text.
        return datesAsText ? ShownText(value) : value;
    default:
        return value;
    }
}

// SQLite hands dates back as the texts they were stored as: "yyyy-MM-dd", optionally with a time.
QVariant DateFromText(const QString& text)
{
    // Accepts yyyy-MM-dd alone, which gives a QDate, or followed by a space or T and hh:mm, which
    // gives a QDateTime. The time may have seconds and up to three fraction digits.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})(?:[ T](\d{2}:\d{2}(?::\d{2}(?:\.\d{1,3})?)?))?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    // Text of the right shape can still be no date, such as a 30th of February, and then gives a
    // null variant.
    if (!date.isValid())
        return {};
    if (match.captured(2).isEmpty())
        return date;
    const QTime time = QTime::fromString(match.captured(2), Qt::ISODateWithMs);
    return time.isValid() ? QVariant(QDateTime(date, time)) : QVariant();
}

QDate DateFromTyped(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QString format = ShortDateFormat();
    QDate date = QLocale().toDate(trimmed, format);
    // Text the short format cannot read is tried as an ISO date.
    if (!date.isValid())
        return QDate::fromString(trimmed, Qt::ISODate);
    // A two-digit year reads as 19xx; it means the one within fifty years of today.
    if (!format.contains(QStringLiteral("yyyy")))
        while (date.year() < QDate::currentDate().year() - 50)
            date = date.addYears(100);
    return date;
}

QString ColumnLayoutText(const TColumnLayout& layout)
{
    // Written as position, width and a visible flag: position 3, width 120, not hidden gives
    // "3,120,1".
    return QStringLiteral("%1,%2,%3").arg(layout.Position).arg(layout.Width).arg(layout.Hidden ? 0 : 1);
}

std::optional<TColumnLayout> ParseColumnLayout(const QString& text, int maxWidth)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    bool positionOk = false;
    bool widthOk = false;
    bool visibleOk = false;
    const int position = parts[0].trimmed().toInt(&positionOk);
    const int width = parts[1].trimmed().toInt(&widthOk);
    const int visible = parts[2].trimmed().toInt(&visibleOk);
    if (!positionOk || !widthOk || !visibleOk)
        return std::nullopt;
    TColumnLayout layout;
    // A negative position, or a width of 0 or less, becomes -1. Widths are capped at maxWidth, and
    // any flag but 0 means shown. For example, "2,5000,7" with maxWidth 800 gives position 2,
    // width 800, visible.
    layout.Position = position >= 0 ? position : -1;
    layout.Width = width > 0 ? std::min(width, maxWidth) : -1;
    layout.Hidden = visible == 0;
    return layout;
}

TGridCells::TGridCells(QObject* parent) : QIdentityProxyModel(parent) {}

void TGridCells::setSourceModel(QAbstractItemModel* model)
{
    // Drops every connection from the old source to this proxy, the lambdas below included, before
    // the new source is connected.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Marks are row numbers of the old source and mean nothing in the new one.
    checked_.clear();
    QIdentityProxyModel::setSourceModel(model);
    ReadColumns();
    if (!model)
        return;
    // Connected after the base class: its own handlers have passed the change on by then.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        checked_.clear();
        ReadColumns();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { ShiftChecked(first, last - first + 1); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        // Marks of removed rows are dropped first, then later rows move up. Checked rows {1, 4, 6}
        // with rows 3 to 4 removed become {1, 4}.
        for (int row = first; row <= last; ++row)
            checked_.remove(row);
        ShiftChecked(last + 1, -(last - first + 1));
    });
}

QSqlQueryModel* TGridCells::SqlModel() const
{
    return qobject_cast<QSqlQueryModel*>(sourceModel());
}

void TGridCells::ReadColumns()
{
    const QSqlQueryModel* model = SqlModel();
    // A source that is no QSqlQueryModel gives an empty record, so no column counts as numeric or
    // as holding dates.
    columns_ = model ? model->record() : QSqlRecord();
    numericColumns_.clear();
    dateColumns_.clear();
    for (int column = 0; column < columns_.count(); ++column) {
        numericColumns_.append(IsNumberMetaType(columns_.field(column).metaType().id()));
        // Date columns are looked for only while dates are shown as text.
        if (datesAsText_ && HoldsDateTexts(column))
            dateColumns_.insert(column);
    }
}

// SQLite declares no column types the driver passes on: a text column whose first value read is a
// date holds dates, so that a date typed into one of its empty cells is stored as a date too.
bool TGridCells::HoldsDateTexts(int column) const
{
    constexpr int kRowsLookedAt = 50;
    // Only the first fifty rows are read, and the first value that is not null decides. A column
    // that is null in all of them holds no dates.
    const int rows = std::min(rowCount(), kRowsLookedAt);
    for (int row = 0; row < rows; ++row) {
        const QVariant value = Raw(row, column);
        if (!value.isNull())
            return value.typeId() == QMetaType::QString && DateFromText(value.toString()).isValid();
    }
    return false;
}

// Rows from first on move by count (an inserted or removed row before them).
void TGridCells::ShiftChecked(int first, int count)
{
    QSet<int> shifted;
    // A new set is built rather than changing checked_ while it is iterated.
    for (const int row : std::as_const(checked_))
        shifted.insert(row >= first ? row + count : row);
    checked_ = shifted;
}

void TGridCells::SetCheckColumn(bool on)
{
    if (on == checkColumn_)
        return;
    // Marks are cleared both ways, so turning the column back on shows every row unchecked.
    checked_.clear();
    if (on) {
        // The flag changes between begin and end, so views see the old column count at the start
        // and the new one at the end.
        beginInsertColumns(QModelIndex(), 0, 0);
        checkColumn_ = true;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), 0, 0);
        checkColumn_ = false;
        endRemoveColumns();
    }
}

QList<int> TGridCells::CheckedRows() const
{
    QList<int> rows(checked_.cbegin(), checked_.cend());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TGridCells::SetChecked(int row, bool checked)
{
    // Nothing happens without the check column, for a row out of range, or when the mark is
    // already set that way, so no change signal is sent for nothing.
    if (!checkColumn_ || row < 0 || row >= rowCount() || checked == IsChecked(row))
        return;
    if (checked)
        checked_.insert(row);
    else
        checked_.remove(row);
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void TGridCells::SetAllChecked(bool checked)
{
    checked_.clear();
    if (checked)
        for (int row = 0; row < rowCount(); ++row)
            checked_.insert(row);
    if (checkColumn_ && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QVariant TGridCells::Raw(int row, int column) const
{
    if (!sourceModel())
        return {};
    // Uses source coordinates and the edit role, which gives the stored value rather than the text
    // shown.
    return sourceModel()->data(sourceModel()->index(row, column), Qt::EditRole);
}

bool TGridCells::IsNumeric(int column, const QVariant& value) const
{
    // A number value counts even in a column not declared numeric.
    if (!value.isNull() && IsNumberMetaType(value.typeId()))
        return true;
    return numericColumns_.value(column, false);
}

bool TGridCells::IsDateCell(int column, const QVariant& value) const
{
    const int type = columns_.field(column).metaType().id();
    // A cell is a date cell by the column's declared type, by the date texts found in the column,
    // or, with dates shown as text, by this cell's own text.
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || dateColumns_.contains(column))
        return true;
    return datesAsText_ && value.typeId() == QMetaType::QString && DateFromText(value.toString()).isValid();
}

QVariant TGridCells::EditValue(int column, const QVariant& value) const
{
    if (value.isNull())
        return value;
    // Dates reach the editor as the same text the grid shows.
    if (IsDateCell(column, value))
        return ShownValue(value, true);
    // MariaDB's flags (TINYINT) come as characters; the editor must offer a number.
    if (value.typeId() == QMetaType::Char || value.typeId() == QMetaType::SChar ||
        value.typeId() == QMetaType::UChar)
        return value.toInt();
    return value;
}

QVariant TGridCells::ValueForColumn(int column, const QVariant& typed, const QVariant& current) const
{
    const QSqlField field = columns_.field(column);
    const int type = field.metaType().id();
    // A blank entry stores a null of the column's type, or NullText() when the driver gave no
    // type.
    if (IsBlank(typed))
        return field.metaType().isValid() ? QVariant(field.metaType()) : NullText();
    // Checked before the declared type, so a text column holding dates stores a date.
    if (IsDateCell(column, current))
        return DateFor(typed, type == QMetaType::QDateTime);
    // Any non-zero number is true, so 2 stores true; text that is no number rejects the edit.
    if (type == QMetaType::Bool)
        return TypedNumber(typed).has_value() ? QVariant(*TypedNumber(typed) != 0) : QVariant();
    if (IsIntegerMetaType(type))
        return IntegerFor(typed);
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const std::optional<double> number = TypedNumber(typed);
        return number ? QVariant(*number) : QVariant();
    }
    // SQLite's driver types a NUMERIC column as text; its values come back as numbers.
    if (type == QMetaType::QString && IsNumberMetaType(current.typeId())) {
        const std::optional<double> number = TypedNumber(typed);
        if (!number)
            return {};
        // Whole numbers are stored as integers and others as doubles: 7 stores 7 and 7.5 stores
        // 7.5.
        return *number == static_cast<double>(static_cast<qlonglong>(*number)) ? IntegerFor(typed)
                                                                               : QVariant(*number);
    }
    if (type == QMetaType::QString)
        return typed.toString();
    return typed;
}

int TGridCells::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    // A flat table, in which the check column adds to the source's columns.
    return sourceModel()->columnCount() + Offset();
}

int TGridCells::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->rowCount();
}

bool TGridCells::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex TGridCells::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    // Indexes are made by this proxy rather than mapped from the source, as the column numbers
    // differ. hasIndex checks the row and column against the counts above.
    return createIndex(row, column);
}

QModelIndex TGridCells::sibling(int row, int column, const QModelIndex&) const
{
    return index(row, column);
}

// Every cell edits itself; the proxy's default would ask the source, which has no check column.
QModelIndex TGridCells::buddy(const QModelIndex& item) const
{
    return item;
}

QModelIndex TGridCells::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return createIndex(sourceIndex.row(), sourceIndex.column() + Offset());
}

QModelIndex TGridCells::mapToSource(const QModelIndex& proxyIndex) const
{
    // The check column has no source cell and maps to an invalid index.
    if (!proxyIndex.isValid() || !sourceModel() || IsCheckColumn(proxyIndex.column()))
        return {};
    return sourceModel()->index(proxyIndex.row(), proxyIndex.column() - Offset());
}

QVariant TGridCells::data(const QModelIndex& item, int role) const
{
    if (!item.isValid() || !sourceModel())
        return {};
    if (IsCheckColumn(item.column())) {
        // The check column answers only the check state, so it shows no text.
        if (role != Qt::CheckStateRole)
            return {};
        return static_cast<int>(IsChecked(item.row()) ? Qt::Checked : Qt::Unchecked);
    }
    const int column = item.column() - Offset();
    switch (role) {
    case Qt::EditRole:
        return EditValue(column, Raw(item.row(), column));
    case Qt::DisplayRole:
        return ShownValue(Raw(item.row(), column), datesAsText_);
    case Qt::TextAlignmentRole:
        // Numbers align right, whether by the value's own type or by the column's declared type.
        if (IsNumeric(column, Raw(item.row(), column)))
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool TGridCells::setData(const QModelIndex& item, const QVariant& value, int role)
{
    if (!item.isValid() || !sourceModel())
        return false;
    if (IsCheckColumn(item.column())) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only Qt::Checked checks the row; a partial check or any other value unchecks it.
        SetChecked(item.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    const int column = item.column() - Offset();
    const QVariant stored = ValueForColumn(column, value, Raw(item.row(), column));
    // A value that cannot be converted to the column's type rejects the edit, and the source is
    // not asked.
    if (!stored.isValid())
        return false;
    return sourceModel()->setData(mapToSource(item), stored, Qt::EditRole);
}

Qt::ItemFlags TGridCells::flags(const QModelIndex& item) const
{
    if (!item.isValid() || !sourceModel())
        return Qt::NoItemFlags;
    if (IsCheckColumn(item.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    return sourceModel()->flags(mapToSource(item)) | Qt::ItemNeverHasChildren;
}

QVariant TGridCells::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Vertical)
        return sourceModel()->headerData(section, orientation, role);
    // No title over the check column.
    if (IsCheckColumn(section))
        return {};
    return sourceModel()->headerData(section - Offset(), orientation, role);
}
