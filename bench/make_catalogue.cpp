// Writes the generated catalogue (the one the benchmarks use) into a folder,
// for the scripts that time the real program:
//   make_catalogue FOLDER RECORDS [saved]
// "saved" writes the lines as the program saves them after adding a record
// (sorted in the desktop's locale, the record added last at the end); by
// default they are in the order made, as another tool might write them.
#include "CatalogueGenerator.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool saved = argc == 4 && std::strcmp(argv[3], "saved") == 0;
    if ((argc != 3 && !saved) || std::atoi(argv[2]) < 0 ||
        !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        std::fprintf(stderr,
                     "usage: make_catalogue FOLDER RECORDS [saved] (the folder must exist)\n");
        return 2;
    }
    CatalogueGenerator(1).WriteCatalogue(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]),
                                         saved ? CatalogueGenerator::Order::AsSaved
                                               : CatalogueGenerator::Order::AsGenerated);
    return 0;
}
