// The save file: load rules, type checks, atomic writes and damaged files kept aside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>

#include "game/nucleo/ayuda.h"
#include "engine/util/log.h"

namespace {

using eng::Json;

TEST(Partida, SuperadasYNovedades) {
    struct Caso { Json d; int superadas; bool novedades; } casos[] = {
        {{{"v", 2}, {"superadas", 14}}, 10, false},
        {{{"v", 2}, {"superadas", -2}}, 0, false},
        {{{"v", 2}, {"superadas", 3.7}}, 3, false},
        {{{"superadas", 2}}, 2, true},          // an old-format save with won days
        {{{"superadas", 0}}, 0, false},
        {{{"v", "cualquiera"}, {"superadas", 5}}, 5, false},  // only the presence of "v" counts
        {{{"v", 2}, {"superadas", "7"}}, 0, false},           // wrong kind: the default
        {{{"v", 2}, {"superadas", true}}, 0, false},
        {{{"v", 2}, {"superadas", 1e300}}, 10, false},
        {Json::object(), 0, false},
    };
    for (auto& c : casos) {
        EstadoJuego g;
        g.superadas = 6;
        g.leer_partida(c.d);
        EXPECT_EQ(g.superadas, c.superadas) << c.d.dump();
        EXPECT_EQ(g.novedades, c.novedades) << c.d.dump();
    }
}

TEST(Partida, SubSecretosYAjustes) {
    EstadoJuego g;
    g.leer_partida({{"v", 2}, {"sub", "lanza"}});
    EXPECT_EQ(g.sub, "china");
    g.leer_partida({{"v", 2}, {"sub", "daga"}});  // kept even with no day won...
    EXPECT_EQ(g.sub, "daga");
    g.empezar_jornada(1);  // ...and corrected when the next day starts
    EXPECT_EQ(g.sub, "china");
    g.leer_partida({{"v", 2}, {"sub", 5}});
    EXPECT_EQ(g.sub, "china");

    g.secretos = {{"j01_S_1_2_3", true}};
    g.leer_partida({{"v", 2}, {"secretos", Json::array()}});  // not an object: unchanged
    EXPECT_EQ(g.secretos.size(), 1u);
    g.leer_partida({{"v", 2},
                    {"secretos", {{"j02_F_3_4_0", true}, {"j02_S_1_1_1", false}, {"hp_S_x", true}, {"j03_S_1_1_1", 1}}}});
    EXPECT_EQ(g.secretos, Json({{"j02_F_3_4_0", true}}));

    g.ajustes.sfx = 0.5;
    g.leer_partida({{"v", 2}, {"ajustes", {{"musica", 0.3}, {"brillo", 9}}}});
    EXPECT_DOUBLE_EQ(g.ajustes.musica, 0.3);
    EXPECT_DOUBLE_EQ(g.ajustes.sfx, 0.5);  // absent keys stay
}

TEST(Partida, SoloSeGuardanClavesDeReliquiaBienFormadas) {
    const std::pair<const char*, bool> casos[] = {
        {"j01_S_1_2_3", true},   {"j10_F_120_7_5", true}, {"j00_S_-1_0_0", true},
        {"j1_S_1_2_3", false},   {"j01_X_1_2_3", false},  {"j01_S_1_2", false},
        {"j01_S_1_2_3_4", false}, {"j01_S__2_3", false},  {"k01_S_1_2_3", false},
        {"j01_S_1a_2_3", false}, {"j01_S_1_2_-", false},  {"", false},
    };
    for (auto [clave, vale] : casos) {
        SCOPED_TRACE(clave);
        EstadoJuego g;
        g.leer_partida({{"v", 2}, {"secretos", {{clave, true}}}});
        EXPECT_EQ(g.secretos.contains(clave), vale);
    }
}

TEST(Partida, AjustesDeTipoEquivocado) {
    EstadoJuego g;
    g.ajustes = {0.1, 0.2, true, false, 0.9};
    g.leer_partida({{"ajustes", {{"musica", "alto"}, {"sfx", 7}, {"completa", "si"}, {"vibrar", 1},
                                 {"opacidad_tactil", 0.0}}}});
    EXPECT_DOUBLE_EQ(g.ajustes.musica, 0.6);  // wrong kind: that key's default
    EXPECT_DOUBLE_EQ(g.ajustes.sfx, 1.0);     // out of range: held to 0..1
    EXPECT_FALSE(g.ajustes.completa);
    EXPECT_TRUE(g.ajustes.vibrar);
    EXPECT_DOUBLE_EQ(g.ajustes.opacidad_tactil, 0.2);
}

class Archivo : public prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        G.persistir = true;
        eng::set_warnings_quiet(true);
    }
    void TearDown() override {
        eng::set_warnings_quiet(false);
        Escena::TearDown();
    }
    Json leido() { return eng::jsonu::parse(eng::files::read_text(ruta_guardado()).value_or("")); }
};

TEST_F(Archivo, GuardarYCargar) {
    G.superadas = 4;
    G.sub = "cruz";
    G.secretos = {{"j02_S_1_1_1", true}};
    G.ajustes.musica = 0.3;
    G.hp = 3;
    G.guardar();
    std::string txt = eng::files::read_text(ruta_guardado()).value_or("");
    EXPECT_EQ(txt.find('\n'), std::string::npos);  // one line
    EXPECT_EQ(leido()["v"], 2);
    EXPECT_FALSE(leido().contains("hp"));

    G.reiniciar();
    G.persistir = true;
    G.cargar();
    EXPECT_EQ(G.superadas, 4);
    EXPECT_EQ(G.sub, "cruz");
    EXPECT_EQ(G.secretos.size(), 1u);
    EXPECT_DOUBLE_EQ(G.ajustes.musica, 0.3);
    EXPECT_FALSE(G.novedades);
}

TEST_F(Archivo, SinPersistenciaNoSeTocaNada) {
    eng::files::write_atomic(ruta_guardado(), R"({"v":2,"superadas":3})");
    G.persistir = false;
    G.cargar();
    EXPECT_EQ(G.superadas, 0);
    G.superadas = 9;
    G.guardar();
    EXPECT_EQ(leido()["superadas"], 3);
}

TEST_F(Archivo, DanadoSeApartaYNoSePierde) {
    for (std::string malo : {std::string("{\"v\":2,\"supera"), std::string("[1,2,3]"), std::string("")}) {
        eng::files::write_atomic(ruta_guardado(), malo);
        G.reiniciar();
        G.persistir = true;
        G.cargar();
        EXPECT_EQ(G.superadas, 0);
        EXPECT_FALSE(eng::files::exists(ruta_guardado())) << malo;
        // The damaged text is still there for the player, and a later save does not touch it.
        std::string aparte;
        for (auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename().string().rfind("partida.json.danado", 0) == 0) aparte = e.path();
        ASSERT_FALSE(aparte.empty()) << malo;
        EXPECT_EQ(eng::files::read_text(aparte).value_or("?"), malo);
        G.guardar();
        EXPECT_EQ(eng::files::read_text(aparte).value_or("?"), malo);
        std::filesystem::remove(aparte);
    }
}

TEST_F(Archivo, NuevaPartida) {
    G.leer_partida({{"superadas", 3}, {"secretos", {{"j01_S_1_1_1", true}}}, {"sub", "agua"}});
    ASSERT_TRUE(G.novedades);
    G.ajustes.sfx = 0.2;
    G.jornada = 5;
    G.copla = 70;
    G.nueva_partida();
    EXPECT_EQ(G.superadas, 0);
    EXPECT_TRUE(G.secretos.empty());
    EXPECT_EQ(G.sub, "china");
    EXPECT_EQ(G.jornada, 1);
    EXPECT_EQ(G.hp, 16);
    EXPECT_EQ(G.fe, 10);
    EXPECT_EQ(G.copla, 0);
    EXPECT_FALSE(G.novedades);  // no ability notice for a campaign that holds none
    Json d = leido();
    EXPECT_EQ(d["superadas"], 0);
    EXPECT_DOUBLE_EQ(d["ajustes"]["sfx"].get<double>(), 0.2);  // the settings are kept and written back
}

TEST_F(Archivo, EscrituraAtomica) {
    // A crash between the temporary file and the rename leaves the old save whole: the only
    // file ever opened for writing is a temporary one beside it.
    G.superadas = 2;
    G.guardar();
    G.superadas = 5;
    G.guardar();
    EXPECT_EQ(leido()["superadas"], 5);
    int archivos = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_)) {
        (void)e;
        ++archivos;
    }
    EXPECT_EQ(archivos, 1);  // no temporary left behind
}

// A hostile user folder: whatever stands where the save should be, the start neither blocks
// nor reads without end; what is not a save is set aside and the defaults are used.
TEST_F(Archivo, LoQueNoEsUnArchivoNormalSeAparta) {
    namespace fs = std::filesystem;
    const std::string ruta = ruta_guardado();
    struct Caso {
        const char* que;
        std::function<void()> plantar;
    } casos[] = {
        {"una FIFO", [&] { ASSERT_EQ(::mkfifo(ruta.c_str(), 0600), 0); }},
        {"un enlace a /dev/zero", [&] { fs::create_symlink("/dev/zero", ruta); }},
        {"más de 1 MiB", [&] { std::ofstream(ruta) << R"({"v":2,"superadas":3})" << std::string(1 << 20, ' '); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        c.plantar();
        G.reiniciar();
        G.persistir = true;
        auto carga = std::async(std::launch::async, [] { G.cargar(); });
        if (carga.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            std::ofstream(ruta) << "{}";  // lets a blocked open() go, so the test can end
            carga.wait();
            FAIL() << "cargar() se quedó esperando";
        }
        EXPECT_EQ(G.superadas, 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(ruta)));
        EXPECT_TRUE(fs::exists(fs::symlink_status(ruta + ".danado")));
        // The next save is a regular file again.
        G.superadas = 2;
        G.guardar();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ruta)));
        EXPECT_EQ(leido()["superadas"], 2);
        fs::remove(ruta);
        fs::remove(ruta + ".danado");
    }
    // Just under the cap is still a save.
    std::string justo = R"({"v":2,"superadas":3})";
    justo += std::string((1u << 20) - justo.size(), ' ');
    std::ofstream(ruta) << justo;
    G.reiniciar();
    G.persistir = true;
    G.cargar();
    EXPECT_EQ(G.superadas, 3);
}

// A file that cannot be read from this process: a link that loops always; no permission only
// when the process is bound by permissions (root reads anyway, and then the row shows nothing).
struct Ilegible {
    const char* que;
    std::function<bool(const std::string&)> plantar;  // false: this row cannot be made here
};
const Ilegible ILEGIBLES[] = {
    {"sin permiso de lectura",
     [](const std::string& ruta) {
         std::ofstream(ruta) << R"({"v":2,"superadas":5})";
         ::chmod(ruta.c_str(), 0);
         const int fd = ::open(ruta.c_str(), O_RDONLY);
         if (fd < 0) return true;
         ::close(fd);
         return false;
     }},
    {"un enlace que se nombra a sí mismo",
     [](const std::string& ruta) { return ::symlink(ruta.c_str(), ruta.c_str()) == 0; }},
};

// What stands at a path, byte for byte (a link: its target), to see that nothing touched it.
std::string huella(const std::string& ruta) {
    namespace fs = std::filesystem;
    if (fs::is_symlink(fs::symlink_status(ruta))) return "-> " + fs::read_symlink(ruta).string();
    ::chmod(ruta.c_str(), 0600);
    std::string t = eng::files::read_regular(ruta, 1 << 20).text;
    ::chmod(ruta.c_str(), 0);
    return t;
}

// A save that is there but cannot be read is still the player's: it is neither set aside nor
// written over in this run, whatever the run would save; the reading and the first save left
// out each say so once.
TEST_F(Archivo, UnaPartidaIlegibleSeConservaYNadaSeEscribeEncima) {
    const std::string ruta = ruta_guardado();
    int hechos = 0;
    for (const Ilegible& c : ILEGIBLES) {
        SCOPED_TRACE(c.que);
        std::filesystem::remove(ruta);
        if (!c.plantar(ruta)) continue;
        ++hechos;
        const std::string antes = huella(ruta);
        G.reiniciar();
        G.persistir = true;
        eng::set_warnings_quiet(false);
        testing::internal::CaptureStderr();
        G.cargar();
        EXPECT_EQ(G.superadas, 0);
        G.nueva_partida();  // saves
        G.superadas = 3;
        G.guardar();
        G.guardar();
        const std::string avisos = testing::internal::GetCapturedStderr();
        eng::set_warnings_quiet(true);
        EXPECT_EQ(huella(ruta), antes);
        EXPECT_FALSE(eng::files::exists(ruta + ".danado"));
        EXPECT_NE(avisos.find("WARNING: archivo de partida (" + ruta + "): no se puede leer: "), std::string::npos) << avisos;
        EXPECT_NE(avisos.find("; se deja como está y no se escribirá encima en esta partida\n"), std::string::npos) << avisos;
        EXPECT_EQ(std::count(avisos.begin(), avisos.end(), '\n'), 2) << avisos;
        EXPECT_NE(avisos.find("WARNING: no se guarda la partida: " + ruta + " no se pudo leer al empezar y se conserva como "
                              "estaba\n"),
                  std::string::npos)
            << avisos;
        std::filesystem::remove(ruta);
    }
    EXPECT_GE(hechos, 1);
}

// One failed write, one warning, with what failed.
TEST_F(Archivo, UnaEscrituraFallidaAvisaUnaVez) {
    const std::string carpeta = eng::files::dirname(ruta_guardado());
    std::filesystem::remove_all(carpeta);
    std::ofstream(carpeta) << "no soy una carpeta";
    eng::set_warnings_quiet(false);
    testing::internal::CaptureStderr();
    G.guardar();
    const std::string avisos = testing::internal::GetCapturedStderr();
    eng::set_warnings_quiet(true);
    EXPECT_EQ(avisos, "WARNING: no se pudo guardar la partida: no se pudo crear la carpeta " + carpeta + ": Not a directory\n");
    std::filesystem::remove(carpeta);
    std::filesystem::create_directories(carpeta);
}

TEST_F(Archivo, UnNumeroFueraDeRangoSoloDanaSuValor) {
    struct Caso {
        const char* texto;
        int superadas;
        double musica, sfx;
    } casos[] = {
        {R"({"v":2,"superadas":4,"sub":"cruz","ajustes":{"musica":1e400,"sfx":0.4}})", 4, 0.6, 0.4},
        {R"({"v":2,"superadas":-1e400,"sub":"cruz","ajustes":{"musica":0.3,"sfx":0.4}})", 0, 0.3, 0.4},
        {R"({"v":2,"superadas":4,"sub":"cruz","ajustes":{"musica":1e-400,"sfx":9e99999}})", 4, 0.0, 0.8},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(eng::files::write_atomic(ruta_guardado(), c.texto));
        G.reiniciar();
        G.persistir = true;
        G.cargar();
        EXPECT_EQ(G.superadas, c.superadas);
        EXPECT_EQ(G.sub, "cruz");
        EXPECT_DOUBLE_EQ(G.ajustes.musica, c.musica);
        EXPECT_DOUBLE_EQ(G.ajustes.sfx, c.sfx);
        EXPECT_EQ(eng::files::read_text(ruta_guardado()).value_or(""), c.texto);  // not set aside
    }
}

TEST_F(Archivo, LosTemporalesDeUnaEscrituraInterrumpidaSeBorranAlEmpezar) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(eng::files::write_atomic(ruta_guardado(), R"({"v":2,"superadas":3})"));
    std::ofstream(ruta_guardado() + ".tmp-k1ll3d") << R"({"v":2,"supe)";
    G.reiniciar();
    G.persistir = true;
    G.cargar();
    EXPECT_EQ(G.superadas, 3);
    EXPECT_FALSE(fs::exists(ruta_guardado() + ".tmp-k1ll3d"));
}

}  // namespace

namespace {

// Only a plain start with a display reads and writes the player's save: any argument of the
// program's own, or a run without display, leaves the file as it was.
TEST_F(Archivo, SoloUnArranqueSinArgumentosYConPantallaUsaLaPartida) {
    struct Caso {
        std::vector<std::string> propios;
        bool sin_pantalla;
        bool persiste;
    } casos[] = {
        {{}, false, true},
        {{}, true, false},
        {{"--jornada=1"}, false, false},
        {{"--tactil"}, false, false},
        {{"--auto", "--jornada=3"}, true, false},
    };
    for (const Caso& c : casos) {
        const std::string args = ::testing::PrintToString(c.propios) + (c.sin_pantalla ? " sin pantalla" : "");
        ASSERT_TRUE(eng::files::write_atomic(ruta_guardado(), R"({"v":2,"superadas":3})"));
        G.reiniciar();
        G.iniciar(c.propios, c.sin_pantalla);
        EXPECT_EQ(G.persistir, c.persiste) << args;
        EXPECT_EQ(G.superadas, c.persiste ? 3 : 0) << args;
        G.superadas = 5;
        G.guardar();
        EXPECT_EQ(leido()["superadas"], c.persiste ? 5 : 3) << args;
    }
}

}  // namespace
