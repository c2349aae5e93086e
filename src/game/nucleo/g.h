// G: the one game-state service. It holds the campaign position and progress for the whole
// run, the settings, the test switches, the texts and the campaign table, answers the small
// questions every component asks (abilities, maxima, visible size, safe margins), starts and
// ends days, forwards screen requests to the root node and caches images and sprite strips.
//
// It exists before the root node and lives as long as the process; it is not a node, so the
// tree's pause never stops it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nucleo/ajustes.h"
#include "engine/core/node.h"
#include "engine/math/vec2.h"
#include "engine/render/texture.h"
#include "engine/util/json.h"
#include "nucleo/jornadas.h"

class Main;

struct Sub {
    std::string_view clave;
    std::string_view nombre;  // display name in notices and the status panel
    int costo;                // faith spent per use
    int icono;                // frame of the strip "items"
    int armas;                // frame of the strip "armas", -1 for none
};

inline constexpr std::array<Sub, 5> SUBS{{
    {"china", "China", 0, 0, 0},
    {"cuchillo", "Cuchillo", 1, 0, -1},
    {"agua", "Agua bendita", 2, 1, -1},
    {"cruz", "Cruz de palma", 3, 2, -1},
    {"daga", "Dagas de plata", 2, 3, -1},
}};
// The sub-weapon row of a key, or null.
const Sub* sub_de(std::string_view clave);

// Won in this order, one per won day.
inline constexpr std::array<std::string_view, 9> HABILIDADES{
    "doble", "agua", "cobija", "cruz", "copla", "filo", "daga", "escapulario", "silbido"};

// Test switches, filled from the command line by the root node.
struct Debug {
    bool todo = false;
    bool inmortal = false;
    bool auto_ = false;  // "auto": the automatic route run and every screen's automatic advance
    bool jefe = false;
    bool gesto = false;  // "--gesto": bosses that offer it fall at once to show their gesture
    std::string diablo;  // "--diablo=": "2" or "copla" start the last boss in his second form
    std::string capturas;
    int sala = -1;
    double velocidad = 1.0;
    std::string jefe_id;
    std::string enemigo;
    bool tactil = false;
    bool piloto = false;
};

// Safe margins in logical pixels.
struct Margenes {
    float izq = 0, arriba = 0, der = 0, abajo = 0;
    bool cero() const { return izq == 0 && arriba == 0 && der == 0 && abajo == 0; }
    bool operator==(const Margenes&) const = default;
};

// What the platform says about the screen, for the safe margins.
struct LecturaPantalla {
    eng::Vec2 pantalla;  // physical screen size, pixels
    eng::Rect2 area;     // display's safe area, screen pixels
    eng::Vec2 visible;   // visible size, logical pixels
};
// The margins for one reading on a phone, or nothing when the reading is implausible.
bool margenes_de(const LecturaPantalla& l, Margenes* out);

// A sprite strip: frames side by side in one row.
struct Tira {
    eng::TexturePtr tex;  // null when the image is missing
    int fw = 32, fh = 32, n = 1;
};

class EstadoJuego {
public:
    static constexpr int W = 640;
    static constexpr int H = 360;
    static constexpr int TILE = 32;
    static constexpr int HP_BASE = 16;
    static constexpr int FE_BASE = 20;
    static constexpr int VERSION_PARTIDA = 2;
    static constexpr const char* GUARDADO = "partida.json";

    // ---- run state ----
    int jornada = 1;
    int sala = 0;
    int superadas = 0;
    int hp = HP_BASE;
    int fe = 10;
    double copla = 0.0;
    std::string sub = "china";
    eng::Json secretos = eng::Json::object();  // found-relic key -> true
    Ajustes ajustes;
    Debug debug;
    eng::Json textos = eng::Json::object();
    std::string idioma = "es";
    eng::Handle<Main> main;
    bool novedades = false;
    bool persistir = true;
    Margenes margen_prueba;

    // Start-up, in order: input actions, texts, persistence (off with any argument of the
    // program's own or a run without display), save file.
    void iniciar(const std::vector<std::string>& propios, bool sin_pantalla);
    // Back to the values at start, caches and memories included (tests, and the end of the run).
    void reiniciar();

    // ---- per-run memories: never saved ----
    void set_meta(const std::string& clave, eng::Json v) { meta_[clave] = std::move(v); }
    const eng::Json& get_meta(const std::string& clave) const;
    bool has_meta(const std::string& clave) const { return meta_.contains(clave); }
    void remove_meta(const std::string& clave) { meta_.erase(clave); }

    // ---- questions ----
    bool tiene(std::string_view hab) const;
    int hp_max() const;
    int fe_max() const;
    std::vector<std::string> subs_disponibles() const;
    int dano_machete(int base) const;
    double vw() const;
    double vh() const;
    Margenes seguro();
    bool es_movil() const;

    // ---- campaign ----
    void nueva_partida();
    void empezar_jornada(int n);
    void jornada_superada();
    // Asks the root node for a screen at the end of this frame; dropped without a root node.
    void ir(const std::string& pantalla, const eng::Json& datos = eng::Json::object());

    // ---- save file ----
    // Writes the save (only when persisting), unless the save could not be read at start.
    void guardar();
    void cargar();
    void leer_partida(const eng::Json& d);
    eng::Json partida() const;  // the save object of the present state
    // Files of the user-data folder not to be written in this run: they were there but could not
    // be read (or, damaged, could not be set aside), and writing would lose what they hold.
    bool intocable(const std::string& ruta) const { return intocables_.count(ruta) > 0; }
    void no_tocar(const std::string& ruta) { intocables_.emplace(ruta, false); }
    // True only the first time for an untouchable file: the first write left out is told.
    bool primera_omision(const std::string& ruta) {
        auto it = intocables_.find(ruta);
        return it != intocables_.end() && !std::exchange(it->second, true);
    }

    // ---- campaign table and texts ----
    const Jornada& jornada_cfg(int n = -1) const;
    eng::Json jornada_txt(int n = -1) const;
    void leer_textos(const std::string& ruta);

    // ---- devices and resources ----
    // One vibration pulse; true when accepted (phones vibrate, desktops only keep the mark).
    bool vibrar(int ms);
    bool vibrar_en(int ms, uint64_t ahora_ms);
    eng::TexturePtr tex(const std::string& ruta);
    const Tira& tira(const std::string& nombre);

private:
    eng::Json meta_ = eng::Json::object();
    Margenes ultimo_seguro_;
    bool hay_ultimo_seguro_ = false;
    bool hubo_pulso_ = false;
    uint64_t ultimo_pulso_ = 0;
    std::unordered_map<std::string, eng::TexturePtr> texturas_;
    std::unordered_map<std::string, Tira> tiras_;
    std::map<std::string, bool> intocables_;  // path -> a left-out write was told
};

extern EstadoJuego G;

// Where the save file lives: partida.json in the user-data folder.
std::string ruta_guardado();

// A JSON object kept in the user-data folder (the save, the progress file), read under the
// damaged-file rule. Temporary files left by a killed write are removed first. A missing file
// gives null. One that is there but cannot be read (no permission, a read error) gives null with
// a warning naming `que`, and is kept as it is: G marks it untouchable for the run. Anything else
// that is not a regular file of at most 1 MiB holding JSON is set aside under "<file>.danado"
// with a warning, and gives null (untouchable too when it cannot be set aside); a number too
// large for a double spoils only its own value (it reads as null).
eng::Json leer_json_de_usuario(const std::string& ruta, const char* que);
// Writes such a file atomically, unless G holds it untouchable (then nothing is written, with a
// warning the first time). A failed write gives one warning naming `que` and what failed.
bool escribir_json_de_usuario(const std::string& ruta, const eng::Json& d, const char* que);
