#include <core/AheadWork.h>

#include <QTest>

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

class TestAheadWork : public QObject {
    Q_OBJECT

private slots:
    // Every number is done once, by one part or the other, whatever the
    // caller does before it finishes, and each part keeps to its own state.
    void DoesEveryNumberOnce_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<bool>("callerBusy");
        QTest::newRow("nothing") << 0 << 16 << false;
        QTest::newRow("one chunk") << 10 << 16 << false;
        QTest::newRow("chunks, a short one last") << 1000 << 7 << false;
        QTest::newRow("chunks while the caller is busy") << 5000 << 16 << true;
    }
    void DoesEveryNumberOnce() {
        QFETCH(int, count);
        QFETCH(int, chunk);
        QFETCH(bool, callerBusy);
        std::vector<std::atomic<int>> done(static_cast<size_t>(count));
        std::array<std::atomic<std::thread::id>, 2> threadOf;
        std::atomic<int> oversized{0};
        AheadWork work(static_cast<size_t>(count), static_cast<size_t>(chunk),
                       [&](size_t part, size_t from, size_t to) {
                           if (to - from > static_cast<size_t>(chunk))
                               ++oversized;
                           threadOf[part] = std::this_thread::get_id();
                           for (size_t i = from; i < to; ++i)
                               ++done[i];
                       });
        if (callerBusy)
            QTest::qWait(20);
        work.Finish();
        QCOMPARE(oversized.load(), 0);
        for (int i = 0; i < count; ++i)
            QCOMPARE(done[static_cast<size_t>(i)].load(), 1);
        QVERIFY(threadOf[0].load() == std::thread::id() ||
                threadOf[0].load() == std::this_thread::get_id());
        QVERIFY(threadOf[1].load() != std::this_thread::get_id());
    }

    // A failure of either part is thrown to the caller, and stops the work:
    // the chunks take a while, so that the other part would need seconds to
    // do them all.
    void FinishThrowsWhatAPartThrew() {
        std::atomic<size_t> chunks{0};
        AheadWork work(100000, 10, [&](size_t, size_t from, size_t) {
            ++chunks;
            if (from == 500)
                throw std::runtime_error("bad chunk");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, work.Finish());
        QVERIFY(chunks.load() < 5000);
    }

    // Abandoned, the work stops after the chunk in hand, and nothing is
    // thrown: the end of the object waits for its helper, so no chunk runs
    // after it, and far from all of them ran.
    void AbandonedWorkStops() {
        std::atomic<size_t> chunks{0};
        std::atomic<bool> ended{false};
        std::atomic<bool> ranAfterTheEnd{false};
        {
            AheadWork work(1000000, 1, [&](size_t, size_t, size_t) {
                if (ended)
                    ranAfterTheEnd = true;
                ++chunks;
                throw std::runtime_error("never seen");
            });
        }
        ended = true;
        QVERIFY(!ranAfterTheEnd);
        QVERIFY(chunks.load() < 1000000);
    }
};

QTEST_GUILESS_MAIN(TestAheadWork)
#include "tst_AheadWork.moc"
