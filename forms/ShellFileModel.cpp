/*
 * Answers a few roles and columns itself and passes the rest to QFileSystemModel. The catalogue
 * test runs anew at each request for a colour or font, so when its answers change, Remark has to
 * be called to make views ask again.
 */
#include "ShellFileModel.h"

#include <QLocale>

namespace {
// Follows QFileSystemModel's column order, which the switch in data() relies on.
enum Column { Name, Size, Type, Modified };

const QLocale& Japanese() {
    static const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return locale;
}
} // namespace

ShellFileModel::ShellFileModel(QObject* parent) : QFileSystemModel(parent) {}

QVariant ShellFileModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::ForegroundRole && Marked(index))
        return CatalogueMark::Colour();
    if (role == Qt::FontRole && Marked(index))
        return CatalogueMark::Font(QFileSystemModel::data(index, role).value<QFont>());
    if (role != Qt::DisplayRole || !index.isValid())
        return QFileSystemModel::data(index, role);
    switch (index.column()) {
    case Size:
        return isDir(index) ? QString() : SizeText(size(index));
    case Type:
        if (isDir(index))
            return QStringLiteral("ファイル フォルダー");
        break;
    case Modified:
        return DateText(lastModified(index));
    default:
        break;
    }
    return QFileSystemModel::data(index, role);
}

void ShellFileModel::SetCatalogueMark(CatalogueMark::Test test) {
    marked_ = std::move(test);
}

void ShellFileModel::Remark(const QModelIndex& parent) {
    const int rows = rowCount(parent);
    // An empty folder has no first or last row to build a range from.
    if (rows > 0)
        emit dataChanged(index(0, 0, parent), index(rows - 1, columnCount(parent) - 1, parent),
                         {Qt::ForegroundRole, Qt::FontRole});
}

bool ShellFileModel::Marked(const QModelIndex& index) const {
    // Only the name column of files can be marked; with no test set, nothing is.
    return marked_ && index.isValid() && index.column() == 0 && !isDir(index) &&
           marked_(filePath(index));
}

QString ShellFileModel::SizeText(qint64 bytes) {
    // Counts in steps of 1024 with one decimal: 1536 bytes give 1.5.
    return Japanese().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString ShellFileModel::DateText(const QDateTime& modified) {
    return Japanese().toString(modified, QLocale::ShortFormat);
}
