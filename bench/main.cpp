#include "operationdriver.h"
#include "system/heaptuning.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

// With --op=… or --generate=… runs one operation for bench/run.sh; otherwise runs the
// in-process benchmarks and passes every argument to Google Benchmark.
int main(int argc, char *argv[])
{
    TuneHeapForLargeDocuments(); // as the program's main() does
    if (argc >= 2 && IsDriverMode(QString::fromLocal8Bit(argv[1]))) {
        QStringList files;
        for (int i = 2; i < argc; ++i)
            files.append(QString::fromLocal8Bit(argv[i]));
        return RunDriver(QString::fromLocal8Bit(argv[1]), files);
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
