#pragma once

#include <catalogue/CatalogueView.h>

#include <QByteArray>
#include <QCollator>
#include <QList>

// The view computed the straightforward way, for comparison: no caches; every
// comparison decodes and collates both lines anew.
class ReferenceCatalogueView {
public:
    ReferenceCatalogueView();
    // Sorts lines as the catalogue does and computes the view of them.
    CatalogueView Compute(QList<QByteArray>& lines, bool categoryFilterOn,
                          qint32 categoryFilterCode, const QByteArray& artistFilter) const;

private:
    bool Less(const QByteArray& a, const QByteArray& b) const;

    QCollator collator_;
};
