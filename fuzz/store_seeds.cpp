// Writes the save store fuzz target's seed files into a folder: stores as the game writes them
// (its progress and settings keys), an empty one, and stores holding what the game must refuse
// or skip (values it cannot represent, tables of the wrong shape).
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

bool Exec(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // One file per seed: no journal left beside it.
    ok = ok &&
         sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

constexpr const char* kTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::remove_all(folder);
    fs::create_directories(folder);
    engine::Log::SetConsoleEnabled(false);
    {
        // The keys the game keeps, as it writes them.
        engine::KeyValueStore store;
        store.Open((folder / "game_progress.db").string());
        store.SetInt("currentLevel", 1);
        store.SetInt("Highest_Level_Visited", 1);
        store.SetInt("CurrentControl", 0);
        store.SetFloat("MusicVolume", 0.75f);
        store.SetFloat("Sensitivity", -0.0f);
        store.SetString("PlayerName", "Dünen-Fahrer");
        store.Close();
    }
    {
        engine::KeyValueStore store;
        store.Open((folder / "empty.db").string());
        store.Close();
    }
    for (const char* end : {"-wal", "-shm"}) {
        std::error_code error;
        fs::remove((folder / "game_progress.db").string() + end, error);
        fs::remove((folder / "empty.db").string() + end, error);
    }
    bool ok = Exec(folder / "game_progress.db", "PRAGMA journal_mode=DELETE") &&
              Exec(folder / "empty.db", "PRAGMA journal_mode=DELETE");
    const std::string odd = std::string(kTable) +
                            "INSERT INTO kv VALUES('blob', x'00ff'), ('null', NULL), "
                            "('big', 9223372036854775807), ('small', -2147483649), "
                            "('huge', 1e300), ('inf', 9e999), ('ok', 3), ('text', 'x');";
    ok = Exec(folder / "values_beyond_the_game.db", odd.c_str()) && ok;
    ok =
        Exec(folder / "table_with_rowid.db", "CREATE TABLE kv(key TEXT PRIMARY KEY, value ANY);") &&
        ok;
    ok = Exec(folder / "view_named_kv.db",
              "CREATE TABLE t(a); CREATE VIEW kv AS SELECT a FROM t;") &&
         ok;
    ok = Exec(folder / "extra_column.db",
              "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY, more INT) STRICT, "
              "WITHOUT ROWID;") &&
         ok;
    if (!ok) {
        std::fprintf(stderr, "could not write the seed stores in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
