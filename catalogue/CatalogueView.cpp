#include "CatalogueView.h"

#include "ScoreList.h"

CatalogueView ComputeCatalogueView(ScoreList& scoreList, bool, qint32, const QByteArray&) {
    scoreList.Sort();
    CatalogueView view;
    view.Empty = scoreList.Count() == 0;
    return view;
}
