/*
 * Gives the sound tests made-up files, a service to play them and ways to measure what comes out.
 * The fixture points the resource root at a temporary folder and installs a service on the virtual
 * device; its helpers write sounds into that folder under the paths the service looks in. Time
 * passes only as frames are asked for, and cuadros() hands back their stereo mix for pico() and
 * ultimo_sonoro() to examine. The global state, the resource root and the folder are undone after
 * each test.
 */
#include "game/sonido/snd_ayuda.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "engine/util/files.h"
#include "engine/util/rng.h"
#include "nucleo/g.h"

namespace snd_prueba {

// Writes a mono file by sampling onda at i / FRECUENCIA seconds, with 1.0 as full scale. Vorbis is
// lossy, so an Ogg file does not give back exactly the samples written.
bool escribir_sonido(const std::string& ruta, Tipo tipo, double segundos, const std::function<float(double)>& onda) {
    eng::files::mkdirs(eng::files::dirname(ruta));
    SF_INFO info{};
    info.samplerate = FRECUENCIA;
    info.channels = 1;
    info.format = tipo == Tipo::WAV ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SNDFILE* f = sf_open(ruta.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t n = static_cast<sf_count_t>(std::lround(segundos * FRECUENCIA));
    std::vector<float> m(static_cast<size_t>(n));
    for (sf_count_t i = 0; i < n; ++i) m[static_cast<size_t>(i)] = onda(static_cast<double>(i) / FRECUENCIA);
    const bool ok = sf_writef_float(f, m.data(), n) == n;
    // The close comes first in the expression so that the file is closed even after a short write.
    return sf_close(f) == 0 && ok;
}

bool escribir_bytes(const std::string& ruta, const std::string& bytes) {
    eng::files::mkdirs(eng::files::dirname(ruta));
    std::ofstream out(ruta, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Writes a 44-byte WAV header and stretches the file to the length it declares. The added part
// reads as zeros, which is silence. The content is WAV whatever extension the path has.
bool escribir_wav_hueco(const std::string& ruta, int canales, double segundos) {
    const uint64_t datos = static_cast<uint64_t>(std::llround(segundos * FRECUENCIA)) * canales * 2;
    // The RIFF size field has 32 bits and counts 36 bytes besides the samples: 4 for WAVE, 24 for
    // the format chunk and 8 for the data chunk's header.
    if (datos > 0xFFFFFFFFull - 36) return false;
    std::string h;
    // Lowest byte first, as WAV wants: le(16, 4) appends 16, 0, 0, 0.
    auto le = [&h](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    h += "RIFF";
    le(static_cast<uint32_t>(36 + datos), 4);
    h += "WAVEfmt ";
    le(16, 4);
    le(1, 2);  // PCM
    le(static_cast<uint32_t>(canales), 2);
    le(FRECUENCIA, 4);
    le(static_cast<uint32_t>(FRECUENCIA * canales * 2), 4);
    le(static_cast<uint32_t>(canales * 2), 2);
    le(16, 2);
    h += "data";
    le(static_cast<uint32_t>(datos), 4);
    if (!escribir_bytes(ruta, h)) return false;
    std::error_code ec;
    std::filesystem::resize_file(ruta, h.size() + datos, ec);
    return !ec;
}

float pico(const std::vector<float>& estereo) {
    float p = 0.0f;
    for (float v : estereo) p = std::max(p, std::fabs(v));
    return p;
}

// Gives a frame index, not a sample index, or -1 if nothing exceeds the threshold or the mix is
// empty. For 0, 0, 0, 0.5, 0, 0 and a threshold of 0.1 it returns 1, as either channel is enough.
long ultimo_sonoro(const std::vector<float>& estereo, float umbral) {
    for (long i = static_cast<long>(estereo.size() / 2) - 1; i >= 0; --i)
        if (std::fabs(estereo[2 * i]) > umbral || std::fabs(estereo[2 * i + 1]) > umbral) return i;
    return -1;
}

void Sonidos::SetUp() {
    G.reiniciar();
    eng::Rng::global().set_seed(7);
    // A writable array, because mkdtemp puts the final name in place of the X's.
    char plantilla[] = "/tmp/eva_snd_XXXXXX";
    const char* d = ::mkdtemp(plantilla);
    ASSERT_NE(d, nullptr);
    raiz_ = d;
    raiz_vieja_ = eng::files::resource_root();
    // The root changes before the service is built, so it can only find the test's own files.
    eng::files::set_resource_root(raiz_);
    nuevo();
}

void Sonidos::TearDown() {
    // The service goes before the folder its tracks are read from.
    instalar_snd(nullptr);
    s_ = nullptr;
    eng::files::set_resource_root(raiz_vieja_);
    G.reiniciar();
    std::error_code ec;
    std::filesystem::remove_all(raiz_, ec);
}

// Replaces the installed service, which owns the object; s_ only borrows it. References and signal
// connections from an earlier call belong to the old service and must not be used afterwards.
SonidoMezclado& Sonidos::nuevo() {
    auto s = std::make_unique<SonidoMezclado>(SonidoMezclado::Salida::VIRTUAL, FRECUENCIA);
    s_ = s.get();
    instalar_snd(std::move(s));
    return *s_;
}

std::string Sonidos::ruta(const std::string& relativa) const { return raiz_ + "/" + relativa; }

// A constant level rather than a wave, so the expected peak does not depend on which stretch is
// measured.
void Sonidos::efecto(const std::string& nombre, double segundos, float nivel) {
    ASSERT_TRUE(escribir_sonido(ruta("assets/audio/" + nombre + ".wav"), Tipo::WAV, segundos,
                                [nivel](double) { return nivel; }));
}

// A full-scale square wave at 200 Hz: at 3 ms, 0.003 x 200 = 0.6 falls in the second half of the
// cycle and gives -1.
void Sonidos::efecto_fuerte(const std::string& nombre, double segundos) {
    ASSERT_TRUE(escribir_sonido(ruta("assets/audio/" + nombre + ".wav"), Tipo::WAV, segundos,
                                [](double t) { return std::fmod(t * 200.0, 1.0) < 0.5 ? 1.0f : -1.0f; }));
}

void Sonidos::pista(const std::string& nombre, double segundos) {
    ASSERT_TRUE(escribir_sonido(ruta("assets/audio/" + nombre + ".ogg"), Tipo::OGG, segundos,
                                [](double t) { return 0.5f * static_cast<float>(std::sin(6.2831853 * 220.0 * t)); }));
}

void Sonidos::voz(const std::string& idioma, const std::string& nombre, double segundos) {
    ASSERT_TRUE(escribir_sonido(ruta("assets/audio/voz/" + idioma + "/" + nombre + ".ogg"), Tipo::OGG, segundos,
                                [](double t) { return 0.5f * static_cast<float>(std::sin(6.2831853 * 180.0 * t)); }));
}

// Each frame's mix is copied before the next one runs, since ultima_mezcla() holds just the
// latest. The result is interleaved left and right, in order of time.
std::vector<float> Sonidos::cuadros(int n) {
    std::vector<float> todo;
    for (int i = 0; i < n; ++i) {
        s_->cuadro(CUADRO);
        const auto& parte = s_->ultima_mezcla();
        todo.insert(todo.end(), parte.begin(), parte.end());
    }
    return todo;
}

}  // namespace snd_prueba
