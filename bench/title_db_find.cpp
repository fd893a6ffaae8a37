// How long TitleDbFind takes on title databases of 300, 3 000 and 32 767 records, next to the
// same lookup in SQLite (one table of the same discs with an index on the disc key), built and
// measured in the same run. SQLite is only the yardstick here; the program does not use it.
//
//   bench_title_db_find --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// Second argument: 1 = discs that are in the file, 0 = discs that are not.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "units/title_db.h"
#include "units/title_db_layout.h"

namespace {

struct Disc {
    std::array<uint8_t, 6> info{};
    std::array<uint16_t, 10> times{};
};

Disc RandomDisc(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Disc d;
    int tracks = pick(1, 30);
    d.info = {0, 1, static_cast<uint8_t>(tracks), static_cast<uint8_t>(pick(20, 79)),
              static_cast<uint8_t>(pick(0, 59)), static_cast<uint8_t>(pick(0, 74))};
    for (int t = 0; t < 10; ++t)
        d.times[t] = t < tracks ? static_cast<uint16_t>(pick(1, 9) << 8 | pick(0, 59)) : 0;
    return d;
}

// One file of each size, with the same discs in a title database and in an SQLite table.
struct Files {
    std::string dbPath, sqlPath;
    int handle = -1;
    std::vector<Disc> stored, unknown;
    sqlite3* sql = nullptr;
    sqlite3_stmt* query = nullptr;

    ~Files() {
        if (handle >= 0) TitleDbClose(handle);
        sqlite3_finalize(query);
        sqlite3_close(sql);
        std::remove(dbPath.c_str());
        std::remove(sqlPath.c_str());
    }
};

Files* Build(int records) {
    static std::map<int, std::unique_ptr<Files>> built;
    auto& f = built[records];
    if (f) return f.get();
    f = std::make_unique<Files>();
    std::string base = (std::filesystem::temp_directory_path() / "tessaline_bench_").string() +
                       std::to_string(records);
    f->dbPath = base + ".db";
    f->sqlPath = base + ".sqlite";
    std::remove(f->sqlPath.c_str());

    std::mt19937 rng(static_cast<unsigned>(records));
    if (TitleDbCreate(f->dbPath, kTitleDbKindCd, 1, 300) != 0 || TitleDbOpen(f->dbPath, f->handle) != 0) {
        std::fprintf(stderr, "cannot create %s\n", f->dbPath.c_str());
        std::exit(1);
    }
    sqlite3_open(f->sqlPath.c_str(), &f->sql);
    sqlite3_exec(f->sql, "CREATE TABLE disc(rec INTEGER, key BLOB); BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(f->sql, "INSERT INTO disc VALUES(?1, ?2)", -1, &insert, nullptr);
    for (int n = 0; n < records; ++n) {
        Disc d = RandomDisc(rng);
        d.times[0] = static_cast<uint16_t>(n);  // every disc different
        CDiscRecord rec;
        rec.InitSets(1);
        rec.SetText(0, 0, 1, "Disc " + std::to_string(n));
        for (int t = 1; t <= 10; ++t) rec.SetTime(t, d.times[t - 1]);
        if (TitleDbAddRecord(f->handle, d.info, rec, n % 300 + 1) != n) {
            std::fprintf(stderr, "cannot add record %d\n", n);
            std::exit(1);
        }
        DiscIdentity id = MakeDiscIdentity(d.info, d.times);
        sqlite3_bind_int(insert, 1, n);
        sqlite3_bind_blob(insert, 2, id.b, sizeof id.b, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        f->stored.push_back(d);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(f->sql, "COMMIT; CREATE INDEX disc_key ON disc(key);", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(f->sql, "SELECT rec FROM disc WHERE key = ?1", -1, &f->query, nullptr);
    for (int n = 0; n < 1000; ++n) {
        Disc d = RandomDisc(rng);
        d.times[0] = 0xFFFF;  // never stored
        f->unknown.push_back(d);
    }
    std::shuffle(f->stored.begin(), f->stored.end(), rng);
    // Closing and opening again, so that the lookups start from the file as the decks find it.
    TitleDbClose(f->handle);
    TitleDbOpen(f->dbPath, f->handle);
    TitleDbFind(f->handle, f->stored[0].info, f->stored[0].times);  // builds the index once
    return f.get();
}

const std::vector<Disc>& Queries(Files* f, const benchmark::State& state) {
    return state.range(1) ? f->stored : f->unknown;
}

void BM_TitleDbFind(benchmark::State& state) {
    Files* f = Build(static_cast<int>(state.range(0)));
    const std::vector<Disc>& q = Queries(f, state);
    size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        const Disc& d = q[i++ % q.size()];
        int n = TitleDbFind(f->handle, d.info, d.times);
        found += n >= 0;
        benchmark::DoNotOptimize(n);
    }
    if (state.range(1) && found != static_cast<int>(state.iterations())) state.SkipWithError("a stored disc was not found");
    if (!state.range(1) && found != 0) state.SkipWithError("an unknown disc was found");
}

void BM_SqliteFind(benchmark::State& state) {
    Files* f = Build(static_cast<int>(state.range(0)));
    const std::vector<Disc>& q = Queries(f, state);
    size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        const Disc& d = q[i++ % q.size()];
        DiscIdentity id = MakeDiscIdentity(d.info, d.times);
        sqlite3_bind_blob(f->query, 1, id.b, sizeof id.b, SQLITE_STATIC);
        int n = sqlite3_step(f->query) == SQLITE_ROW ? sqlite3_column_int(f->query, 0) : -1;
        sqlite3_reset(f->query);
        found += n >= 0;
        benchmark::DoNotOptimize(n);
    }
    if (state.range(1) && found != static_cast<int>(state.iterations())) state.SkipWithError("a stored disc was not found");
}

// The same with one read transaction held open over all lookups: SQLite's best case, without
// taking and dropping the file lock around every statement.
void BM_SqliteFindInOneTransaction(benchmark::State& state) {
    Files* f = Build(static_cast<int>(state.range(0)));
    sqlite3_exec(f->sql, "BEGIN", nullptr, nullptr, nullptr);
    BM_SqliteFind(state);
    sqlite3_exec(f->sql, "COMMIT", nullptr, nullptr, nullptr);
}

// The lookup as the file describes it, one key block after another along the chain: what
// TitleDbFind would cost without its index.
void BM_TitleDbFindByChainWalk(benchmark::State& state) {
    Files* f = Build(static_cast<int>(state.range(0)));
    const std::vector<Disc>& q = Queries(f, state);
    size_t i = 0;
    for (auto _ : state) {
        const Disc& d = q[i++ % q.size()];
        benchmark::DoNotOptimize(TitleDbFindOnDisk(f->handle, d.info, d.times));
    }
}

// Opening the file and the first lookup, which builds the index from the chains.
void BM_TitleDbOpenAndFirstFind(benchmark::State& state) {
    Files* f = Build(static_cast<int>(state.range(0)));
    TitleDbClose(f->handle);
    f->handle = -1;
    size_t i = 0;
    for (auto _ : state) {
        int h = -1;
        TitleDbOpen(f->dbPath, h);
        const Disc& d = f->stored[i++ % f->stored.size()];
        benchmark::DoNotOptimize(TitleDbFind(h, d.info, d.times));
        TitleDbClose(h);
    }
    TitleDbOpen(f->dbPath, f->handle);
}

const std::vector<std::vector<int64_t>> kSizes = {{300, 3000, 32767}, {1, 0}};

BENCHMARK(BM_TitleDbFind)->ArgsProduct(kSizes)->ArgNames({"records", "hit"});
BENCHMARK(BM_SqliteFind)->ArgsProduct(kSizes)->ArgNames({"records", "hit"});
BENCHMARK(BM_SqliteFindInOneTransaction)->ArgsProduct(kSizes)->ArgNames({"records", "hit"});
BENCHMARK(BM_TitleDbFindByChainWalk)->ArgsProduct({{300, 3000, 32767}, {1}})->ArgNames({"records", "hit"});
BENCHMARK(BM_TitleDbOpenAndFirstFind)->Args({300, 1})->Args({3000, 1})->Args({32767, 1})
    ->ArgNames({"records", "hit"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
