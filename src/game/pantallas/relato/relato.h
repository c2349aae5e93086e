// The story host "relato": one component behind the seven story screens.
//
//   "apertura"  the opening, before the title screen once per launch
//   "prologo"   the prologue, after the first day's opening room, closed by a sign
//   "tarjeta"   a day's title card, before its level
//   "verso"     a won day: the verse, the song so far, the relic card
//   "final"     the ending narration, then the whole song
//   "creditos"  the credits
//   "gameover"  the death screen, with "Reintentar" and "Volver al título"
//
// The root node makes it under any of those screen names and hands it the metadata "modo" and
// "datos". It owns one cutscene player, the child "cine", drawn behind it, and pushes its clock
// into it every frame (its own update runs first); it draws its texts over the picture. It
// narrates text lines with a typewriter and recorded voices, lays the mode's shots over the
// narration, reads taps, "ok" and the skip control, and when the screen is done asks for the
// next one (the flow line "FLUJO ..." is printed in automatic runs).
//
// The player's shots, their laying on the lines and the cutscene tables are pantallas/cine's.
//
// Files: relato.cpp (set-up, frame order, input, skip, finishing, roads, captures),
// relato_narracion.cpp (lines, timing, the narration clock, the narration box),
// relato_apertura.cpp (opening and prologue), relato_tarjeta.cpp (the day's card),
// relato_verso.cpp (the verse screen), relato_final.cpp (ending, credits, game over).
//
// The automatic player reads modo, _t, _paso, _paso_t, _sel, _copla, _ganados, _frase and
// _dur_copla() by name.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/util/json.h"
#include "pantallas/cine/plano.h"
#include "ui/cursor.h"
#include "ui/maquina.h"
#include "ui/toques.h"

class Cine;

class Relato : public eng::Node2D {
public:
    static constexpr const char* COMPONENTE_CINE = "pantallas/cine";
    static constexpr const char* COMPONENTE_LEYENDA = "pantallas/leyenda";

    // ---- timings shared by every mode ----
    static constexpr double GUARDA = 0.3;       // s: input is ignored at the start of a screen
    static constexpr double ARMADO = 2.5;       // s: a second skip request within this ends the screen
    static constexpr double MANTENER = 1.0;     // s of "pausa" held that end the screen
    static constexpr double DESDE_TOQUE_MS = 300;

    // ---- the skip button ----
    static constexpr double SALTAR_MIN = 44;  // narrowest button
    static constexpr double SALTAR_ALTO = 16;
    static constexpr double SALTAR_ZONA_MIN = 64;
    static constexpr double SALTAR_ZONA_ALTO = 28;
    static constexpr double SALTAR_DENTRO = 8;  // px inside the safe margins
    static constexpr double SALTAR_BAJO = 12;   // taps count this far below the zone

    // ---- narration ----
    static constexpr int TAM_NARRACION = 22;
    static constexpr double ANCHO_MAX = 760;
    static constexpr const char* NARRADOR = "Don Encarnación";

    // ---- modes ----
    // The opening's own two lines, for a texts file that gives none: the tale, then the country
    // with its origins and its roots (the second line holds "país" and "raíces", which the
    // silhouettes rise on).
    static constexpr std::array<const char*, 2> APERTURA{
        "Esta es la historia de los mitos y leyendas de un país, los que se cuentan de noche junto "
        "al fogón.",
        "Viene de Venezuela, un país de llanos, montes y ríos, hijo de muchos pueblos, donde los "
        "cuentos tienen raíces más hondas que los árboles."};
    static constexpr double APERTURA_PRE = 0.3;
    static constexpr double TARJETA_PRE = 0.9;
    static constexpr double TARJETA_PRE_AUTO = 0.3;
    static constexpr double COPLA_SOLA = 3.5;
    static constexpr double VERSO_FONDO_VEL = 6;
    static constexpr int CHISPAS = 26;
    static constexpr int SEMILLA_CHISPAS = 77;
    static constexpr eng::Color ROJO_NOCHE{0.86f, 0.32f, 0.28f};
    static constexpr const char* FRASE_DEFECTO = "La noche se cerró.";

    struct Chispa {
        double x, y, vel, fase;
    };

    Relato();
    ~Relato() override;

    // ---- mode and data ----
    std::string modo = "prologo";
    eng::Json datos = eng::Json::object();
    bool _auto = false;
    bool _fin = false;
    double _t = 0.0;
    int _paso = 0;
    double _paso_t = 0.0;
    double _armado = 0.0;
    double _mantenido = 0.0;
    int _sel = 0;
    std::set<std::string> _hechos;
    eng::Color ambiente{0.6f, 0.6f, 0.7f};

    // ---- narration ----
    std::vector<std::string> _lineas;
    std::vector<std::string> _voces;
    std::vector<double> _dur;
    std::vector<double> _cola;
    std::vector<double> _ini;  // one more than the lines: the total
    double _pre = 0.0;
    std::vector<eng::Json> _planos;
    int _plano_i = -1;
    double _tl = 0.0;
    int _i = -1;
    bool _un_toque = false;
    bool _con_voz = false;
    Ui::Maquina maquina;

    // ---- opening, prologue, card ----
    double _cierre = -1.0;
    double _t_cierre = 0.0;
    std::string _rotulo;
    std::string _titulo;
    std::string _epigrafe;

    // ---- verse, ending, credits, game over ----
    std::string _verso;
    std::vector<std::string> _copla;
    int _ganados = 0;
    eng::Json _reliquia = eng::Json::object();
    eng::TexturePtr _verso_fondo;
    double _verso_avanza = 0.0;
    std::vector<Chispa> _chispas;
    std::vector<double> _copla_t;
    std::string _frase;
    eng::TexturePtr _gameover_fondo;

    // ---- zones laid down by the drawing ----
    std::optional<eng::Rect2> zona_saltar;
    std::array<eng::Rect2, 2> zonas_eleccion{};
    std::set<std::string> capturas;

    // The ending's song-step time at which every line is out.
    double _dur_copla() const;
    // The narration's total: where a line after the last would start.
    double _total() const { return _ini.empty() ? 0.0 : _ini.back(); }
    double _ancho_texto() const;
    // The player, or null when it could not be made.
    Cine* cine() const;
    // The skip button's label: "¿Saltar?" while armed.
    std::string _etiqueta_saltar() const;

    void _draw(eng::Canvas& c) override;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    // ---- host (relato.cpp) ----
    bool _leer_saltar(double dt);
    bool _pedir_salto();  // true when it ended the screen
    void _terminar();
    void _tras_verso();
    void _salir(const std::string& pantalla, const eng::Json& d = eng::Json::object());
    void _flujo(const std::string& destino, const eng::Json& d = eng::Json::object()) const;
    void _captura(const std::string& nombre);
    void _capturas_del_momento();
    void _dib_saltar(eng::Canvas& c);

    // ---- narration (relato_narracion.cpp) ----
    void _textos_de(const std::string& clave);
    void _preparar(const eng::Json& lista);
    bool _narrar(double dt, bool pulsado);
    void _entrar_linea(int i, int tam = TAM_NARRACION);
    int _linea_en(double tl) const;
    void _mover_cine();
    void _plano_fijo(const eng::Json& p, double d);
    void _linea_pedida();
    double _medir_voz(const std::string& nombre) const;
    void _dib_narracion(eng::Canvas& c);

    // ---- opening and prologue (relato_apertura.cpp) ----
    void _armar_apertura();
    void _paso_apertura(double dt, bool pulsado);
    int _tam_apertura() const;
    void _dib_apertura(eng::Canvas& c);
    void _armar_prologo();
    void _abrir_cierre();
    void _paso_cierre(double dt, bool pulsado);
    double _dur_cierre() const;
    void _dib_prologo(eng::Canvas& c);

    // ---- title card (relato_tarjeta.cpp) ----
    void _armar_tarjeta();
    void _dib_tarjeta(eng::Canvas& c);

    // ---- verse (relato_verso.cpp) ----
    void _armar_verso();
    void _entrar_paso(int paso);
    void _paso_verso(double dt, bool pulsado);
    void _pintar_fondo_verso(eng::Canvas& c, double vw, double vh) const;
    void _dib_verso(eng::Canvas& c);
    void _dib_lista_copla(eng::Canvas& c, const std::string& cabeza, int ganados, int nueva, bool escalonada,
                          double vuelo);
    void _dib_reliquia(eng::Canvas& c);
    void _dib_emblema(eng::Canvas& c, eng::Vec2 centro, double escala, eng::Vec2 caja);

    // ---- ending, credits, game over (relato_final.cpp) ----
    void _armar_final();
    void _empezar_copla();
    void _paso_final(double dt, bool pulsado);
    void _dib_final(eng::Canvas& c);
    void _armar_creditos();
    void _paso_creditos(bool pulsado);
    void _dib_creditos(eng::Canvas& c);
    void _armar_gameover();
    void _paso_gameover(double dt, bool pulsado);
    void _elegir_gameover(int i);
    void _dib_gameover(eng::Canvas& c);
    void _dib_indicador(eng::Canvas& c);

    eng::Handle<eng::Node> cine_;
    Ui::Toques toques_;
    Ui::Cursor cursor_;
    bool toque_pendiente_ = false;
    std::string mostrado_;  // the label the skip button last showed
};
