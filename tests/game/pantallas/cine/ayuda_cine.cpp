/*
 * Turns requests for sound and vibration into lines of text, and builds the fixture that cutscene
 * tests run in. The audio recorder and the player write to one shared list, so a test can check
 * the order between a sound and a vibration. The player holds a pointer into the recorder: SetUp
 * installs the recorder first, and TearDown destroys the player before replacing it.
 */
#include "game/pantallas/cine/ayuda_cine.h"

#include <cstdlib>
#include <filesystem>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nucleo/g.h"

namespace cine_prueba {

void Grabadora::sfx(const std::string& n, double tono, double vol) {
    llamadas.push_back(eng::strf("sfx %s %.2f %.2f", n.c_str(), tono, vol));
}

void Grabadora::musica(const std::string& n, const std::string& r, bool, bool) {
    llamadas.push_back("musica " + n + " " + r);
}

void Grabadora::parar_musica(double fundido) { llamadas.push_back(eng::strf("parar %.2f", fundido)); }

void Grabadora::atenuar(double factor, double duracion) {
    llamadas.push_back(eng::strf("atenuar %.2f %.2f", factor, duracion));
}

void CineGrabado::_vibrar(int ms) { llamadas_->push_back(eng::strf("vibra %d", ms)); }

void Escena::SetUp() {
    G.reiniciar();
    G.persistir = false;
    auto g = std::make_unique<Grabadora>();
    snd_ = g.get();
    instalar_snd(std::move(g));
    char plantilla[] = "/tmp/eva_cine_XXXXXX";
    // mkdtemp fills in the template and gives null on failure; raiz_ then stays empty and the
    // resource root is left alone.
    const char* d = ::mkdtemp(plantilla);
    raiz_ = d ? d : "";
    raiz_vieja_ = eng::files::resource_root();
    if (!raiz_.empty()) {
        // The font stays at hand: text drawn without it would leave the toolkit's glyph answers
        // wrong for the rest of the run.
        std::error_code ec;
        std::filesystem::create_directories(raiz_ + "/assets", ec);
        // The link target is made absolute, because a relative one would be resolved from the
        // temporary folder.
        std::filesystem::create_directory_symlink(std::filesystem::absolute(raiz_vieja_ + "/assets/fonts"),
                                                  raiz_ + "/assets/fonts", ec);
        eng::files::set_resource_root(raiz_);
    }
    eng::set_warnings_quiet(true);
    cine_ = std::make_unique<CineGrabado>(&snd_->llamadas);
}

void Escena::TearDown() {
    cine_.reset();
    eng::set_warnings_quiet(false);
    instalar_snd(std::make_unique<Sonido>());
    G.reiniciar();
    eng::files::set_resource_root(raiz_vieja_);
    std::error_code ec;
    if (!raiz_.empty()) std::filesystem::remove_all(raiz_, ec);
}

void Escena::imagen(const std::string& nombre, const eng::Image& img) {
    const std::string ruta = raiz_ + "/assets/" + nombre + ".png";
    std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
    ASSERT_TRUE(img.save_png(ruta)) << ruta;
}

std::vector<std::string> Escena::llamadas() {
    std::vector<std::string> l = std::move(snd_->llamadas);
    // A moved-from vector has no guaranteed content, so it is cleared before recording goes on.
    snd_->llamadas.clear();
    return l;
}

}  // namespace cine_prueba
