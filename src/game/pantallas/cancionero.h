// The songbook "cancionero": the music player of the collections. Over the selected song's
// cover (a child layer drawn behind the screen, cancionero_portada.cpp) it shows the list of
// tracks at the left, sung songs first and the instrumentals under a label, and at the right
// the song's panel: title, day and place, form and creature, the lyrics (karaoke when every
// line is timed, else a sheet that scrolls with the song, a harp for an instrumental;
// cancionero_letra.cpp), the progress bar with its clock and the transport buttons, the play
// mode (play all or repeat one) and the button that opens the legend of the song's creature.
//
// The catalogue is data/canciones.json. Screen data: `id` (the track to play), `seg` (the second
// to start from) and `volver` (the screen to return to, "titulo" by default). The music goes on
// looping on the screen it returns to. The play mode, the track to resume after a legend sheet
// and the covers' tones are kept for the run (class members), never saved.
//
// Files: this one (rules, entry, transport, input), cancionero_dibujo.cpp (layout, list, panel,
// bar, buttons), cancionero_letra.cpp (lyric lines and the lyrics area) and
// cancionero_portada.cpp (the cover layer).
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/render/image.h"
#include "engine/util/json.h"
#include "ui/cursor.h"
#include "ui/toques.h"

class Cancionero;

// The layer behind the songbook: the cover, slowly panned, brightened when dark and faded into
// the next one at a track change.
class PortadaCancionero : public eng::Node2D {
public:
    explicit PortadaCancionero(Cancionero& dueno);
    void _draw(eng::Canvas& c) override;

private:
    Cancionero& dueno_;
};

class Cancionero : public eng::Node2D {
public:
    // ---- layout and input ----
    static constexpr double FILA = 28;        // a track row
    static constexpr double ROTULO = 22;      // a label row
    static constexpr double UMBRAL = 10;      // px a press travels to become a drag
    static constexpr double BOTON = 30;       // button height
    static constexpr double LADO = 44;        // a square button
    static constexpr double LISTA_CEDE = 200;  // the list narrows to this for the full row of buttons
    static constexpr double LISTA_MIN = 180;   // and to this for the middle row
    static constexpr double SALTO = 5;         // seconds per seek step
    static constexpr double VELO = 0.42;       // the veil over the whole cover
    static constexpr double VELO_PANEL = 0.46;  // the panel's own veil
    static constexpr eng::Color COLOR_VELO{0.02f, 0.012f, 0.04f};
    static constexpr double ESPERA_ENTRADA = 0.25;  // input is ignored before this
    static constexpr double ESPERA_AUTO = 1.5;      // auto mode leaves after this
    static constexpr double RUEDA = 2 * FILA;       // px per wheel notch
    static constexpr double DESTELLO = 0.18;        // a pressed button's flash
    static constexpr double ANCHO_DURACION = 236;   // rows this wide show the track's length
    static constexpr double TONO_MOVER = 1.2;
    static constexpr const char* RUTA_CATALOGO = "data/canciones.json";
    static constexpr const char* INSTRUMENTALES = "INSTRUMENTALES";

    // ---- lyrics ----
    static constexpr double VERSO_MAX = 12;    // seconds a verse stays lit
    static constexpr double APAGA = 1.2;       // seconds it takes to dim
    static constexpr double RESPIRO = 10;      // px of gap before a stanza
    static constexpr double ALTO_VOZ = 15;     // px of room for a voice label
    static constexpr double ALTO_SOLO = 30;    // px of a focused label line in karaoke
    static constexpr double ESPERA_HOJA = 4;   // seconds the sheet rests after a manual scroll
    static constexpr double BORDE = 18;        // px of the fade at the lyrics area's edges
    static constexpr double VELOCIDAD_LUZ = 3.5;  // the highlight's change per second
    // ---- covers ----
    static constexpr double FUNDE = 0.6;       // seconds of the cover crossfade
    static constexpr double VAIVEN = 56;       // seconds of one cover pan, in and out
    static constexpr eng::Rect2 PORTADA_DE{{0, 0}, {640, 360}};
    static constexpr eng::Rect2 PORTADA_A{{56, 26}, {544, 306}};
    static constexpr double FONDO_MAX = 0.12;  // the brightest the cover may show through the panel
    static constexpr eng::Color COLOR_TAITA{0.62f, 0.82f, 0.92f};

    // The singing voices: a stanza's `voz` from this table labels and colours it.
    struct Voz {
        std::string_view clave, rotulo;
        eng::Color color;
    };
    static const std::vector<Voz>& VOCES();
    static const Voz* voz(std::string_view clave);

    // A track of the catalogue, as data/canciones.json gives it (defaults for what it lacks).
    struct Pista {
        std::string id, titulo;
        bool cantada = true;
        int jornada = 0;
        std::string lugar, forma, espanto;
        double dur = 0;
        std::string portada, ficha;
        bool sincronizada = false;
        eng::Json estrofas = eng::Json::array();
        // Null for an entry that is not an object or has no `id`.
        static std::optional<Pista> de_json(const eng::Json& j);
    };

    // A lyric line: a sung verse or the label of an instrumental passage.
    struct Renglon {
        std::string k = "verso";  // "verso" or "solo"
        std::string txt;
        double t = -1;  // seconds; negative: untimed
        std::string voz, tipo;
        int estrofa = 0;
        bool ini = false;  // first line of its stanza
        std::string rot;   // the voice label over it
        // Added by measuring: the text wrapped at the small and the body size, the sheet's place.
        std::vector<std::string> tam, cuerpo;
        double hoja_y = 0, hoja_h = 0;
    };

    // A row of the list: a track (its index) or the instrumentals' label.
    struct Fila {
        bool rotulo = false;
        int i = 0;
    };
    // A touch zone of the last drawing: what a tap there does.
    struct Zona {
        eng::Rect2 rect;
        std::string k;
        int i = 0;  // a track index, or for "repetir" 1 on the single compact toggle
    };
    struct Recuerdo {
        std::string id;
        double pos = 0;
        std::string volver;
    };
    struct Tono {
        double realce = 1, placa = 0;
    };
    // The panel's buttons for its inner width.
    struct Mandos {
        double margen, hueco, tocar;
        bool holgado;
    };

    // ---- pure operations ----
    static std::vector<Pista> leer_catalogo(const std::string& ruta = RUTA_CATALOGO);
    static std::vector<Pista> catalogo_de(const eng::Json& j);
    static std::vector<Pista> ordenar(std::vector<Pista> pistas);
    static std::vector<Fila> filas_de(const std::vector<Pista>& pistas);
    static std::string reloj(double segundos);
    // A text that does not fit `ancho` loses characters from its end until the rest with "..."
    // fits.
    static std::string recortar(const std::string& texto, double ancho, int tam = 11);
    // Index i of n, wrapping both ways (one before the first is the last); 0 for n <= 0.
    static int vuelta(int i, int n);
    // A point's fraction of the progress bar, 0 to 1.
    static double fraccion_barra(double x, double izq, double ancho);
    static Mandos medidas_mandos(double ancho);
    static std::vector<Renglon> renglones(const Pista& p);
    static bool tiene_tiempos(const Pista& p, const std::vector<Renglon>& lineas);
    static int renglon_en(const std::vector<Renglon>& lineas, double t);
    static double brillo_en(const std::vector<Renglon>& lineas, int i, double t);
    static double avance_hoja(double t, double largo);
    static Tono tono_de(const eng::Image* img);

    // ---- kept for the run ----
    static bool _repetir;
    static Recuerdo _recuerdo;
    static std::map<std::string, Tono> _tonos;  // by cover path

    Cancionero();

    // Installs a catalogue and chooses what plays on entry.
    void fijar_catalogo(std::vector<Pista> pistas);

    // ---- state other components and the tests read ----
    eng::Json _datos = eng::Json::object();
    std::vector<Pista> _pistas;
    std::vector<Fila> _filas;
    int _sel = 0;
    std::string _volver = "titulo";
    double _scroll_lista = 0, _alto_lista = 0, _max_lista = 0;
    bool _seguir = false;
    std::vector<Zona> _zonas;
    eng::Rect2 _rect_lista, _rect_letra, _rect_barra;
    double _barra_x = 0, _barra_w = 0;
    double _arrastre = -1;
    std::map<std::string, double> _pulsos;
    double _t = 0;
    bool _auto = false;
    bool _saliendo = false;
    // lyrics
    std::vector<Renglon> _lineas;
    bool _sinc = false;
    double _foco = 0, _luz = 0;
    double _medido = -1;
    double _hoja_ref = 0, _hoja_c0 = 0, _hoja_c1 = 0, _hoja_espera = 0;
    bool _hoja_fresca = true;
    // cover
    eng::TexturePtr _portada, _portada_ant;
    std::string _ruta_portada, _ruta_portada_ant;
    double _t_funde = FUNDE, _t_portada = 0;

    // ---- the player as the screen sees it ----
    const Pista* pista() const;
    bool cargada() const;
    bool sonando() const;
    double posicion() const;
    double largo() const;

    // ---- actions (the input and the tests call them) ----
    void _poner(int i, double seg = 0, bool clic = true);
    void _alternar();
    void _saltar(double segundos);
    void _modo(bool repetir);
    void _leer_leyenda();
    void _salir();
    void _tocar(eng::Vec2 p);
    void _desplazar_lista(double dy);
    void _desplazar_hoja(double dy);
    double _placa() const;
    // The notice over the bar while the music setting is at 0.
    std::string _aviso_silencio() const;

    void _draw(eng::Canvas& c) override;
    void _dib_portada(eng::Canvas& c);

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    struct Gesto {
        bool activo = false;
        int dedo = 0;
        bool raton = false;  // the mouse's left button, which counts as finger 0
        bool movido = false;
        eng::Vec2 inicio, ultimo;
        std::string panel;
    };

    void _al_cambiar_pista();
    void _al_terminar(const std::string& nombre);
    void _cambiar_portada();
    void _seguir_letra(double dt);
    void _soltar_gesto();
    void _pulso(const std::string& k);

    // drawing (cancionero_dibujo.cpp)
    void _disposicion(eng::Canvas& c);
    void _dib_lista(eng::Canvas& c, eng::Rect2 r);
    void _dib_panel(eng::Canvas& c, eng::Rect2 r);
    void _dib_avance(eng::Canvas& c, double x, double y, double w);
    void _dib_mandos(eng::Canvas& c, eng::Rect2 r);
    void _caja(eng::Canvas& c, eng::Rect2 r, const std::string& k, bool lit);
    void _zona(eng::Rect2 r, const std::string& k, int i = 0);
    // lyrics (cancionero_letra.cpp)
    void _medir(double ancho);
    void _dib_letra(eng::Canvas& c, eng::Rect2 a);
    void _dib_karaoke(eng::Canvas& c, eng::Rect2 a);
    void _dib_hoja(eng::Canvas& c, eng::Rect2 a);
    void _dib_arpa(eng::Canvas& c, eng::Rect2 a);
    void _rotulo_rombos(eng::Canvas& c, eng::Vec2 centro, const std::string& txt, eng::Color color);
    eng::Color _color_base(const Renglon& r) const;

    Ui::Toques toques_;
    Ui::Cursor cursor_;
    Gesto gesto_;
    eng::Signal<std::string>::Connection conexion_ = 0;
    bool conectado_ = false;
    PortadaCancionero* capa_ = nullptr;  // child, owned by this node
};
