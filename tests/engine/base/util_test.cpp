// Utilities with fixed rules for their edge cases: rounding, modulo, clamp, UTF-8, colours,
// JSON reads that never throw, atomic writes, asset-name checks, seeded randomness.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>

#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/vec2.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "engine/util/utf8.h"

using namespace eng;

TEST(Math, RoundingModuloClampAndSmoothstep) {
    struct R {
        double in, out;
    };
    for (R r : {R{2.5, 3}, R{-2.5, -3}, R{2.49, 2}, R{-0.5, -1}, R{0.5, 1}, R{0.0, 0}})
        EXPECT_EQ(round_half_away(r.in), r.out) << r.in;
    struct M {
        double a, b, out;
    };
    for (M m : {M{-1, 32, 31}, M{33, 32, 1}, M{-32, 32, 0}, M{5, -3, -1}, M{7, 0, 0}})
        EXPECT_DOUBLE_EQ(fposmod(m.a, m.b), m.out) << m.a << " mod " << m.b;
    EXPECT_EQ(posmod(-1, 8), 7);
    EXPECT_EQ(clampv(5, 10, 0), 0) << "lo > hi does not crash; the upper bound wins";
    EXPECT_EQ(Vec2().normalized(), Vec2());
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(smoothstep(1, 1, 0.5), 0.0);
    EXPECT_TRUE(time_reached(0.1 + 0.2 - 0.3 + 0.0999999999999, 0.1));
}

TEST(Utf8, CountsCodePointsAndFoldsAccents) {
    const std::string s = "¡Señor Ñandú!";
    EXPECT_EQ(utf8::length(s), 13u);
    EXPECT_EQ(utf8::slice(s, 1, 5), "Señor");
    EXPECT_EQ(utf8::lower("ÁÉÍÓÚÜÑ Evaristeo"), "áéíóúüñ evaristeo");
    EXPECT_EQ(utf8::upper("¿qué?"), "¿QUÉ?");
    EXPECT_EQ(utf8::find(s, "Ñandú"), 7);
    EXPECT_EQ(utf8::find(s, "x"), -1);
    EXPECT_EQ(utf8::slice(s, 40), "");
    // Malformed bytes become one replacement character each, never a crash.
    EXPECT_EQ(utf8::decode("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(utf8::decode("\xe2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
}

// Level rows are padded to the longest by length(), which counts without decoding: it must
// count malformed text exactly as decode() replaces it, or rows come out ragged.
TEST(Utf8, LengthCountsAsDecodeReplaces) {
    const struct {
        const char* texto;
        size_t puntos;
    } casos[] = {
        {"", 0},
        {"abc", 3},
        {"ñandú", 5},
        {"a\xff" "b", 3},
        {"\xe2\x82", 2},              // a three-byte sequence cut short
        {"\xc0\xaf", 2},              // overlong '/'
        {"\xed\xa0\x80", 3},          // a surrogate
        {"\xf0\x9f\x98\x80", 1},      // one four-byte code point
        {"\xf0\x9f\x98", 3},          // the same, cut short
        {"\x80\x80.", 3},             // stray continuation bytes
        {"\xf4\x90\x80\x80", 4},      // above U+10FFFF
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(utf8::length(c.texto), c.puntos);
        EXPECT_EQ(utf8::decode(c.texto).size(), c.puntos);
    }
    // Plain ASCII is taken eight bytes at a time: a wide character or a bad byte at any place
    // in or after such a stretch still comes out where it stands.
    for (const std::string raro : {"ñ", "\xff", "\xe2\x82"})
        for (size_t antes = 0; antes <= 18; ++antes)
            for (size_t despues : {0, 1, 7, 8, 9}) {
                const std::string texto = std::string(antes, 'a') + raro + std::string(despues, 'z');
                std::u32string esperado(antes, U'a');
                esperado += raro == "ñ" ? std::u32string{U'ñ'} : std::u32string(raro.size(), 0xFFFD);
                esperado += std::u32string(despues, U'z');
                SCOPED_TRACE(texto);
                EXPECT_EQ(utf8::decode(texto), esperado);
                EXPECT_EQ(utf8::length(texto), esperado.size());
            }
}

TEST(ColorOps, DarkenLightenBlendHsvHex) {
    Color c{0.5f, 0.2f, 1.0f, 0.5f};
    EXPECT_EQ(c.darkened(0.5f), (Color{0.25f, 0.1f, 0.5f, 0.5f}));
    EXPECT_EQ(c.lightened(0.5f), (Color{0.75f, 0.6f, 1.0f, 0.5f}));
    EXPECT_EQ(c.lerp(Color{1, 1, 1, 1}, 0.5f), (Color{0.75f, 0.6f, 1.0f, 0.75f}));
    EXPECT_EQ(Color::hex("ff8000"), Color::bytes(255, 128, 0));
    EXPECT_EQ(Color::hex("zz"), WHITE);
    float h, s, v;
    Color::from_hsv(0.6f, 0.5f, 0.8f).to_hsv(h, s, v);
    EXPECT_NEAR(h, 0.6f, 1e-5);
    EXPECT_NEAR(s, 0.5f, 1e-5);
    EXPECT_NEAR(v, 0.8f, 1e-5);
}

TEST(JsonRead, WrongTypesGiveDefaults) {
    Json j = jsonu::parse(R"({"n": 2.0, "i": 3, "b": "true", "s": 5, "ok": true})");
    EXPECT_EQ(jsonu::num(j, "n", 0), 2.0);
    EXPECT_EQ(jsonu::integer(j, "n", 0), 2);
    EXPECT_EQ(jsonu::boolean(j, "b", false), false) << "a string is not a bool";
    EXPECT_EQ(jsonu::str(j, "s", "x"), "x");
    EXPECT_EQ(jsonu::boolean(j, "ok", false), true);
    EXPECT_EQ(jsonu::num(Json::array(), "n", 7), 7);
    std::string err;
    Json bad = jsonu::parse("{nope", Json::object(), &err);
    EXPECT_TRUE(bad.is_object());
    EXPECT_FALSE(err.empty());
    struct F {
        Json v;
        bool strict, accent;
    };
    for (const F& f : {F{true, true, true}, F{"1", true, true}, F{"SI", true, true}, F{"True", true, true},
                       F{"sí", false, true}, F{"no", false, false}, F{0, false, false}, F{Json(), false, false}}) {
        EXPECT_EQ(jsonu::as_flag(f.v), f.strict) << f.v.dump();
        EXPECT_EQ(jsonu::as_flag(f.v, true), f.accent) << f.v.dump();
    }
}

TEST(Files, AtomicWriteReplacesWholeAndNamesAreChecked) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("eva_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string p = (dir / "sub" / "partida.json").string();
    ASSERT_TRUE(files::write_atomic(p, "{\"v\":2}"));
    ASSERT_TRUE(files::write_atomic(p, "{\"v\":3}"));
    EXPECT_EQ(files::read_text(p).value_or(""), "{\"v\":3}");
    for (auto& e : fs::directory_iterator(dir / "sub")) EXPECT_EQ(e.path().filename(), "partida.json") << "no temp left";
    std::string aside = files::move_aside(p, ".rota");
    EXPECT_EQ(aside, p + ".rota");
    EXPECT_FALSE(files::exists(p));
    fs::remove_all(dir);

    for (const char* ok : {"jug_idle", "en_esqueleto", "j01"}) EXPECT_TRUE(files::is_plain_name(ok)) << ok;
    for (const char* bad : {"", "../x", "a/b", "A", "a.png", "a b"}) EXPECT_FALSE(files::is_plain_name(bad)) << bad;
    for (const char* ok : {"ui/titulo.png", "bg/j10b_lejos.png"}) EXPECT_TRUE(files::is_safe_relative_path(ok)) << ok;
    for (const char* bad : {"/etc/passwd", "../x.png", "a//b", "ui/../../x", ".hidden"})
        EXPECT_FALSE(files::is_safe_relative_path(bad)) << bad;
}

namespace {

namespace fs = std::filesystem;

// A private folder with a file outside the save's folder that planted links point at.
class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("eva_save_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "datos");
        fs::create_directories(dir_ / "fuera");
        outside_ = (dir_ / "fuera" / "secreto.txt").string();
        ASSERT_TRUE(files::write_atomic(outside_, "intacto"));
        save_ = (dir_ / "datos" / "partida.json").string();
        set_warnings_quiet(true);
    }
    void TearDown() override {
        files::set_temp_suffix_source(nullptr);
        set_warnings_quiet(false);
        fs::remove_all(dir_);
    }
    void plant_link(const std::string& name) { fs::create_symlink(outside_, dir_ / "datos" / name); }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (auto& e : fs::directory_iterator(dir_ / "datos")) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    fs::path dir_;
    std::string outside_, save_;
};

TEST_F(SaveFolder, PlantedLinksUnderTemporaryNamesAreNeverWrittenThrough) {
    // The writer's first two names, and the one an older build derived from the process id,
    // are links to a file outside: the write takes the third name and the outside stays whole.
    const char* suffixes[] = {"-aaaaaa", "-bbbbbb", "-cccccc"};
    int next = 0;
    files::set_temp_suffix_source([&] { return std::string(suffixes[std::min(next++, 2)]); });
    plant_link("partida.json.tmp-aaaaaa");
    plant_link("partida.json.tmp-bbbbbb");
    plant_link("partida.json.tmp" + std::to_string(::getpid()));
    ASSERT_TRUE(files::write_atomic(save_, "{\"v\":2}"));
    EXPECT_EQ(next, 3);
    EXPECT_EQ(files::read_text(outside_).value_or(""), "intacto");
    EXPECT_EQ(files::read_text(save_).value_or(""), "{\"v\":2}");
    EXPECT_FALSE(fs::is_symlink(save_));
    EXPECT_EQ(names(), (std::vector<std::string>{"partida.json", "partida.json.tmp-aaaaaa", "partida.json.tmp-bbbbbb",
                                                 "partida.json.tmp" + std::to_string(::getpid())}));

    // Every name it could draw is taken: the write fails and touches nothing.
    files::set_temp_suffix_source([] { return std::string("-aaaaaa"); });
    EXPECT_FALSE(files::write_atomic(save_, "{\"v\":3}"));
    EXPECT_EQ(files::read_text(save_).value_or(""), "{\"v\":2}");
    EXPECT_EQ(files::read_text(outside_).value_or(""), "intacto");
}

// Not only links: whatever stands under a temporary name is never opened for writing. A hard
// link to a file outside, or a plain file of someone else's, keeps its bytes, and the save
// takes the next free name.
TEST_F(SaveFolder, AHardLinkOrAFilePlantedUnderATemporaryNameIsLeftWhole) {
    struct Caso {
        const char* que;
        std::function<void(const fs::path&)> plantar;
        std::function<std::string()> leer;  // what the planted thing holds afterwards
    };
    const fs::path planta = dir_ / "datos" / "partida.json.tmp-aaaaaa";
    const Caso casos[] = {
        {"a hard link to a file outside", [&](const fs::path& p) { fs::create_hard_link(outside_, p); },
         [&] { return files::read_text(outside_).value_or(""); }},
        {"a plain file", [](const fs::path& p) { std::ofstream(p) << "intacto"; },
         [&] { return files::read_text(planta.string()).value_or(""); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(planta);
        fs::remove(save_);
        ASSERT_TRUE(files::write_atomic(outside_, "intacto"));
        c.plantar(planta);
        const char* suffixes[] = {"-aaaaaa", "-bbbbbb"};
        int next = 0;
        files::set_temp_suffix_source([&] { return std::string(suffixes[std::min(next++, 1)]); });
        ASSERT_TRUE(files::write_atomic(save_, "{\"v\":2}"));
        files::set_temp_suffix_source(nullptr);  // the source reads this pass's locals
        EXPECT_EQ(next, 2) << "the planted name is passed over";
        EXPECT_EQ(c.leer(), "intacto");
        EXPECT_EQ(files::read_text(outside_).value_or(""), "intacto");
        EXPECT_EQ(files::read_text(save_).value_or(""), "{\"v\":2}");
        EXPECT_EQ(fs::hard_link_count(save_), 1u) << "the save shares no inode with the planted file";
        EXPECT_TRUE(fs::exists(planta));
    }
}

TEST_F(SaveFolder, StaleTemporariesOfOursAreRemovedAndNothingElse) {
    ASSERT_TRUE(files::write_atomic(save_, "{}"));
    for (const char* n : {"partida.json.tmp-Zq81xA", "partida.json.tmp4242", "avance.json.tmp-aaaaaa", "partida.jsonx"})
        std::ofstream(dir_ / "datos" / n) << "medio escrito";
    plant_link("partida.json.tmp-link00");
    EXPECT_EQ(files::remove_stale_temps(save_), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"avance.json.tmp-aaaaaa", "partida.json", "partida.json.tmp-link00",
                                                 "partida.jsonx"}));
    EXPECT_EQ(files::read_text(outside_).value_or(""), "intacto");
}

TEST_F(SaveFolder, OnlyRegularFilesUpToTheCapAreRead) {
    const std::string fifo = (dir_ / "datos" / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "datos" / "cero");
    std::ofstream(dir_ / "datos" / "justo") << std::string(100, 'x');
    std::ofstream(dir_ / "datos" / "grande") << std::string(101, 'x');
    fs::create_symlink(dir_ / "datos" / "justo", dir_ / "datos" / "enlace");
    struct Case {
        const char* name;
        files::ReadStatus status;
        size_t size;
    } cases[] = {
        {"fifo", files::ReadStatus::NotRegular, 0},  // returns at once: no writer is waited for
        {"cero", files::ReadStatus::NotRegular, 0},  // a device, even through a link
        {"no_existe", files::ReadStatus::Missing, 0},
        {".", files::ReadStatus::NotRegular, 0},
        {"justo", files::ReadStatus::Ok, 100},
        {"enlace", files::ReadStatus::Ok, 100},  // a link to a regular file is fine
        {"grande", files::ReadStatus::TooBig, 0},
    };
    for (const Case& c : cases) {
        files::ReadResult r = files::read_regular((dir_ / "datos" / c.name).string(), 100);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.text.size(), c.size) << c.name;
    }
}

// The reader every file of the game's own tree goes through: what it gives and the one line it
// warns, for each kind of fault. A missing file is the caller's to report.
TEST_F(SaveFolder, GameFilesAreReadWhenRegularAndUnderTheirCapAndEveryFaultIsNamed) {
    const fs::path d = dir_ / "datos";
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    fs::create_directory(d / "carpeta");
    std::ofstream(d / "justo") << std::string(64, 'x');
    std::ofstream(d / "grande") << std::string(65, 'x');
    fs::create_symlink("bucle", d / "bucle");  // a link to itself: open() fails, but it is there
    struct Case {
        const char* name;
        size_t cap;
        std::optional<std::string> text;
        std::string warning;  // after the path and ": "
    } cases[] = {
        {"justo", 64, std::string(64, 'x'), ""},
        {"no_existe", 64, std::nullopt, ""},
        {"fifo", 64, std::nullopt, "no es un archivo normal"},
        {"carpeta", 64, std::nullopt, "no es un archivo normal"},
        {"grande", 64, std::nullopt, "pasa de 64 bytes"},
        {"grande", 3u << 10, std::string(65, 'x'), ""},
        {"bucle", 64, std::nullopt, "no se puede leer: Too many levels of symbolic links"},
    };
    set_warnings_quiet(false);
    for (const Case& c : cases) {
        const std::string path = (d / c.name).string();
        testing::internal::CaptureStderr();
        EXPECT_EQ(files::read_text(path, c.cap), c.text) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning.empty() ? "" : "WARNING: " + path + ": " + c.warning + "\n")
            << c.name;
    }
    // The caps' own words, as the warnings give them.
    EXPECT_EQ(files::describe({files::ReadStatus::TooBig, "", 0}, files::MAX_TEXT), "pasa de 4 MiB");
    EXPECT_EQ(files::describe({files::ReadStatus::TooBig, "", 0}, files::MAX_SIDECAR), "pasa de 4 KiB");
}

// A failed write warns nothing itself: its caller gives the one warning, with the reason.
TEST_F(SaveFolder, AFailedWriteSaysWhyAndWarnsNothing) {
    std::ofstream(dir_ / "datos" / "soy_un_archivo") << "x";
    const std::string inside = (dir_ / "datos" / "soy_un_archivo" / "partida.json").string();
    set_warnings_quiet(false);
    testing::internal::CaptureStderr();
    std::string why;
    EXPECT_FALSE(files::write_atomic(inside, "{}", &why));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(why, "no se pudo crear la carpeta " + (dir_ / "datos" / "soy_un_archivo").string() + ": Not a directory");
}

}  // namespace

TEST(JsonRead, NestingDeeperThanAnyDataIsRefusedBeforeParsing) {
    auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    struct Case {
        std::string text;
        bool ok;
        std::string err;
    } cases[] = {
        {nested(jsonu::MAX_DEPTH), true, ""},
        {nested(jsonu::MAX_DEPTH + 1), false, "JSON anidado a más de 64 niveles en la línea 1, columna 65"},
        // the object's own brace is the first level
        {"{\"a\":" + nested(2'000'000).substr(0, 2'000'000) + "}", false, "JSON anidado a más de 64 niveles en la línea 1, columna 69"},
        {"[\"" + std::string(1000, '[') + "\"]", true, ""},             // brackets inside a text do not count
        {"[\"\\\"" + std::string(1000, '{') + "\"]", true, ""},         // nor after an escaped quote
    };
    for (const Case& c : cases) {
        std::string err;
        const Json j = jsonu::parse(c.text, Json("respaldo"), &err);
        EXPECT_EQ(j != Json("respaldo"), c.ok) << c.text.substr(0, 80);
        EXPECT_EQ(err, c.err) << c.text.substr(0, 80);
    }
}

TEST(JsonRead, DataFilesFallBackWithOneWarningNamingTheFault) {
    const fs::path d = fs::temp_directory_path() / ("eva_json_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "carpeta.json");
    ASSERT_EQ(::mkfifo((d / "fifo.json").c_str(), 0600), 0);
    std::ofstream(d / "grande.json") << "{\"a\": \"" << std::string(files::MAX_TEXT, 'x') << "\"}";
    std::ofstream(d / "enorme.json") << R"({"fw": 1e400, "n": 3})";
    std::ofstream(d / "roto.json") << "{\"a\": 1e400,\n \"b\" 2}";
    std::ofstream(d / "hondo.json") << std::string(100, '[');
    struct Case {
        const char* name;
        Json result;
        std::string warning;  // after "WARNING: <path>: "; empty: none
    } cases[] = {
        {"no_existe.json", Json("respaldo"), ""},
        {"carpeta.json", Json("respaldo"), "no es un archivo normal"},
        {"fifo.json", Json("respaldo"), "no es un archivo normal"},
        {"grande.json", Json("respaldo"), "pasa de 4 MiB"},
        {"enorme.json", Json({{"fw", nullptr}, {"n", 3}}), ""},  // only its own value is lost
        {"roto.json", Json("respaldo"), "JSON mal formado en la línea 2, columna 6"},  // where it is in the file
        {"hondo.json", Json("respaldo"), "JSON anidado a más de 64 niveles en la línea 1, columna 65"},
    };
    for (const Case& c : cases) {
        const std::string path = (d / c.name).string();
        testing::internal::CaptureStderr();
        EXPECT_EQ(jsonu::load_file(path, Json("respaldo"), true), c.result) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning.empty() ? "" : "WARNING: " + path + ": " + c.warning + "\n")
            << c.name;
    }
    fs::remove_all(d);
}

TEST(JsonRead, NumbersTooLargeForADoubleBecomeNullAndNothingElseChanges) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {R"({"musica":1e400,"sfx":0.4})", R"({"musica":null,"sfx":0.4})"},
        {R"([-2e308, 1.8e308, 1e-400, 0.0000001e315, 12, -0])", R"([null, null, 1e-400, 0.0000001e315, 12, -0])"},
        {R"({"a":"1e400 \" 9e999","b":1E+400})", R"({"a":"1e400 \" 9e999","b":null})"},
        {"[1" + std::string(400, '0') + "]", "[null]"},
        {"{\"roto\": 1e", "{\"roto\": 1e"},  // not this function's business
    };
    for (const Case& c : cases) EXPECT_EQ(jsonu::null_out_of_range_numbers(c.in), c.out) << c.in;
    EXPECT_EQ(jsonu::parse(jsonu::null_out_of_range_numbers(R"({"m":1e400,"s":0.4})")), Json({{"m", nullptr}, {"s", 0.4}}));
}

TEST(JsonRead, SyntaxErrorsSayWhere) {
    std::string err;
    EXPECT_EQ(jsonu::parse("{\n  \"a\": 1,\n  \"b\" 2\n}", Json(42), &err), Json(42));
    EXPECT_EQ(err, "JSON mal formado en la línea 3, columna 7");
    err.clear();
    EXPECT_EQ(jsonu::parse("[1, 2]", Json(), &err), Json({1, 2}));
    EXPECT_TRUE(err.empty());
}

TEST(Files, UserDirFollowsXdg) {
    files::set_user_dir("");
    ::setenv("XDG_DATA_HOME", "/tmp/xdg_eva", 1);
    EXPECT_EQ(files::user_dir(), "/tmp/xdg_eva/evaristeo");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/llanero", 1);
    EXPECT_EQ(files::user_dir(), "/home/llanero/.local/share/evaristeo");
}

TEST(Random, SeededSequencesRepeatAndRangesHold) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next_u32();
        EXPECT_EQ(x, b.next_u32());
        differs |= x != c.next_u32();
    }
    EXPECT_TRUE(differs);
    for (int i = 0; i < 1000; ++i) {
        int64_t v = a.randi_range(3, -2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
        double f = a.randf();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    // The published FNV-1a 64-bit test vectors.
    EXPECT_EQ(stable_hash("", 0), 0xcbf29ce484222325ull);
    EXPECT_EQ(stable_hash("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(stable_hash("foobar", 6), 0x85944171f73967e8ull);
    EXPECT_NE(stable_hash("abc", 3), stable_hash("abd", 3));
}
