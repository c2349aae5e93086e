// Shared set-up of the audio service tests: a clean G, a private resource tree that each test
// fills with tiny sound files written by libsndfile, and a mixed service on the frame clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sonido/sonido.h"

namespace snd_prueba {

inline constexpr int FRECUENCIA = 48000;  // files are written at the mixer's rate: exact lengths
inline constexpr double CUADRO = 1.0 / 60.0;

enum class Tipo { WAV, OGG };

// Writes `segundos` of mono sound made by `onda(t)`.
bool escribir_sonido(const std::string& ruta, Tipo tipo, double segundos, const std::function<float(double)>& onda);
bool escribir_bytes(const std::string& ruta, const std::string& bytes);
// A 16-bit WAV at FRECUENCIA of `segundos` of silence kept as a hole in a sparse file: any
// length costs no disk.
bool escribir_wav_hueco(const std::string& ruta, int canales, double segundos);

float pico(const std::vector<float>& estereo);
// The last output frame with a sample above `umbral`, or -1.
long ultimo_sonoro(const std::vector<float>& estereo, float umbral = 1e-4f);

class Sonidos : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new service over the same resource tree (the old one and its cache go).
    SonidoMezclado& nuevo();

    // Files of the tree: a constant level (exact gains), or a full-scale square wave.
    void efecto(const std::string& nombre, double segundos = 1.0, float nivel = 0.5f);
    void efecto_fuerte(const std::string& nombre, double segundos = 1.0);
    void pista(const std::string& nombre, double segundos = 2.0);
    void voz(const std::string& idioma, const std::string& nombre, double segundos);
    std::string ruta(const std::string& relativa) const;

    // Frames of the virtual clock: the service's output of all of them.
    std::vector<float> cuadros(int n);
    void segundos(double s) { cuadros(static_cast<int>(s * 60.0 + 0.5)); }

    std::string raiz_;
    std::string raiz_vieja_;
    SonidoMezclado* s_ = nullptr;  // the installed service
};

}  // namespace snd_prueba
