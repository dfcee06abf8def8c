// Writes the generated catalogue (the one the benchmarks use) into a folder,
// for the scripts that time the real program:
//   make_catalogue FOLDER RECORDS
#include "CatalogueGenerator.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 || std::atoi(argv[2]) < 0 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        std::fprintf(stderr, "usage: make_catalogue FOLDER RECORDS (the folder must exist)\n");
        return 2;
    }
    CatalogueGenerator(1).WriteCatalogue(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    return 0;
}
