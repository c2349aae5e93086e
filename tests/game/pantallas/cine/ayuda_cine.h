// Shared set-up of the cutscene player's tests: a clean G, the audio service as a list of what
// was asked of it, a player that lists its vibrations, and test pictures written into a private
// resource tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/util/json.h"
#include "pantallas/cine/cine.h"
#include "sonido/snd.h"

namespace cine_prueba {

// The audio service as a list of lines: "sfx NAME PITCH VOL", "musica NAME FALLBACK",
// "parar FADE", "atenuar FACTOR SECONDS".
class Grabadora : public Sonido {
public:
    std::vector<std::string> llamadas;
    void sfx(const std::string& n, double tono, double vol) override;
    void musica(const std::string& n, const std::string& r, bool, bool) override;
    void parar_musica(double fundido) override;
    void atenuar(double factor, double duracion) override;
};

// A player whose vibrations are listed as "vibra MS" in the same list.
class CineGrabado : public Cine {
public:
    explicit CineGrabado(std::vector<std::string>* llamadas) : llamadas_(llamadas) {}

protected:
    void _vibrar(int ms) override;

private:
    std::vector<std::string>* llamadas_;
};

class Escena : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes assets/<nombre>.png into the private resource tree.
    void imagen(const std::string& nombre, const eng::Image& img);
    // What was asked of the audio service and of the vibration since the last call.
    std::vector<std::string> llamadas();

    Grabadora* snd_ = nullptr;
    std::unique_ptr<CineGrabado> cine_;
    std::string raiz_, raiz_vieja_;
};

}  // namespace cine_prueba
