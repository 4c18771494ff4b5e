// Throughput of the counter mode on data the size of large marker file bodies.
//
// Usage: KivCtrBench [megabytes] [rounds]   (defaults: 4 MB, 5 rounds)

#include "KivCore/core/BlowFish.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

// Times the cipher's key schedule by itself, then enciphers and deciphers one in-memory buffer
// each round and reports the round's rate and the best of them. Every round uses the same data and
// key, and its clock stops before the result is compared with the input. Exit code 2 means bad
// arguments, 1 a round trip that changed the data.
int main(int argc, char** argv)
{
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 4;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (megabytes <= 0 || megabytes > 1024 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [megabytes 1..1024] [rounds >= 1]\n", argv[0]);
        return 2;
    }

    QByteArray data(qsizetype(megabytes) * 1024 * 1024, Qt::Uninitialized);
    // The buffer starts uninitialised, so every byte is set here: 7, 138, 13 and so on, repeating
    // after 256 bytes.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 131 + 7) & 0xFF);
    const QByteArray key("benchmark key");

    // The key schedule alone, which every one-call form pays.
    QElapsedTimer timer;
    timer.start();
    constexpr int kSchedules = 200;
    for (int i = 0; i < kSchedules; ++i)
        KivSystem::BlowFish cipher(key);
    std::printf("key schedule: %.3f ms\n", timer.nsecsElapsed() / 1e6 / kSchedules);

    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        timer.restart();
        const QByteArray enciphered = KivSystem::BlowFish::encryptCTR(data, key);
        const QByteArray back = KivSystem::BlowFish::decryptCTR(enciphered, key);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (back != data) {
            std::fprintf(stderr, "round trip changed the data\n");
            return 1;
        }
        // Each round passes the data through the cipher twice, hence the factor 2: 4 MB in 0.08 s
        // counts as 100 MB/s.
        const double rate = 2.0 * megabytes / seconds;
        best = rate > best ? rate : best;
        std::printf("round %d: %.1f MB/s\n", round + 1, rate);
    }
    std::printf("best: %.1f MB/s over %d MB\n", best, megabytes);
    return 0;
}
