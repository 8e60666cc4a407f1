#pragma once
#include "common/db.h"
#include <QStringList>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

// Runs `work` on `n` workstations at once, each on a connection of its own opened in its
// own thread; gives each one's error text (empty when it succeeded).
inline QStringList RaceOnConnections(const ConnectionSpec& spec, int n, const std::function<void(Db&, int)>& work) {
    static std::atomic<int> serial{0};
    const int base = serial.fetch_add(n);
    QStringList errors;
    for (int i = 0; i < n; ++i) errors << QString();
    std::latch ready(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            std::unique_ptr<Db> db;
            try {
                db = Db::Open(spec, QStringLiteral("tv_race_%1").arg(base + i));
            } catch (const DbError& e) {
                errors[i] = e.text();
            }
            ready.arrive_and_wait();
            if (!db) return;
            try {
                work(*db, i);
            } catch (const DbError& e) {
                errors[i] = e.text().isEmpty() ? QStringLiteral("error %1").arg(e.number()) : e.text();
            } catch (const std::exception& e) {
                errors[i] = QString::fromUtf8(e.what());
            }
        });
    for (std::thread& t : threads) t.join();
    return errors;
}
