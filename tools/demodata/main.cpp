// Demonstration data generator: effect files, icons, common files, drum samples,
// firmware parts and model pictures, the four catalog documents, and one
// resource collection per data bundle (compiled afterwards by rcc -binary).
#include "demogenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Pedalvault demonstration data generator");
    parser.addHelpOption();
    const QCommandLineOption demoset("demoset", "Description of the demonstration set.", "file");
    const QCommandLineOption devices("devices", "Model catalog (devices.json).", "file");
    const QCommandLineOption drums("drums", "Drum catalog (drums.json).", "file");
    const QCommandLineOption out("out", "Folder for the bundle trees and collections.", "dir");
    const QCommandLineOption catalogs("catalogs", "Folder for the catalog documents.", "dir");
    const QCommandLineOption full("full", "Catalogs of the shipped size.");
    parser.addOptions({demoset, devices, drums, out, catalogs, full});
    // process() deals with --help and with option errors itself, printing and exiting, so the
    // checks below only ever see a parsed command line.
    parser.process(app);

    QTextStream err(stderr);
    // --full is a plain, optional flag; each of the five value options must be given, and the
    // first missing one ends the run with exit code 2, apart from the code 1 of a failed
    // generation.
    for (const QCommandLineOption &o : {demoset, devices, drums, out, catalogs}) {
        if (!parser.isSet(o)) {
            err << "missing --" << o.names().first() << "\n";
            return 2;
        }
    }
    DemoGenerator::Options options;
    options.demosetPath = parser.value(demoset);
    options.devicesPath = parser.value(devices);
    options.drumsPath = parser.value(drums);
    options.outDir = parser.value(out);
    options.catalogDir = parser.value(catalogs);
    options.fullSize = parser.isSet(full);

    // The timer starts before the generator is built, so the reported time covers its construction
    // as well as run().
    QElapsedTimer timer;
    timer.start();
    DemoGenerator generator(options);
    // run() reports success with the literal string "ok"; any other text is an error message and
    // is printed as it stands.
    const QString result = generator.run();
    if (result != "ok") {
        err << "demodata: " << result << "\n";
        return 1;
    }
    // The summary goes to standard output, and only after a successful run; errors go to standard
    // error.
    QTextStream(stdout) << "demodata: " << generator.summary() << " in " << timer.elapsed() << " ms\n";
    return 0;
}
