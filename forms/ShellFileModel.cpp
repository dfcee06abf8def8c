#include "ShellFileModel.h"

#include <QLocale>

namespace {
enum Column { Name, Size, Type, Modified };

const QLocale& Japanese() {
    static const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return locale;
}
} // namespace

ShellFileModel::ShellFileModel(QObject* parent) : QFileSystemModel(parent) {}

QVariant ShellFileModel::data(const QModelIndex& index, int role) const {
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

QString ShellFileModel::SizeText(qint64 bytes) {
    return Japanese().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString ShellFileModel::DateText(const QDateTime& modified) {
    return Japanese().toString(modified, QLocale::ShortFormat);
}
