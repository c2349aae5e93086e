// El Diablo, the last boss (day 10). He fights in two forms: a man-sized coplero on foot
// (spirals of burning verses, fire pillars, a shadow step, little devils), and, after a
// transformation at 170 health, a floating giant (fire breath, rings of fire with a gap, two
// offset waves of fire columns, a dive). He is not beaten by a blow: at 0 health his defeat is
// a duel of final verses that the hero sings to him one by one until dawn.
//
// Files: diablo.cpp (the forms, the transformation, the attacks), diablo_copla.cpp (the duel of
// final verses and its overlay).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "actores/jefe.h"
#include "engine/core/canvas_layer.h"
#include "ui/toques.h"

class Diablo : public Jefe {
public:
    static constexpr int VIDA_FASE2 = 170;
    static constexpr eng::Vec2 TAM_1{34, 66};
    static constexpr eng::Vec2 TAM_2{90, 140};
    static constexpr double VEL_PASO = 70;  // px/s, the first form's walk
    static constexpr int ANILLO = 12;       // directions of a ring of fire
    static constexpr int HUECO = 3;         // of them left free, side by side
    static constexpr double ATURDIDO = 1.4;
    static constexpr double ALIENTO_DUR = 2.4;
    static constexpr double ALTURA_VUELO = 186;  // px of his centre above the floor
    static constexpr double ESPACIO_LLUVIA = 112;
    static constexpr std::array<const char*, 7> ORDEN_1{"coplas", "pilares", "sombra", "invocar",
                                                         "coplas", "sombra",  "pilares"};
    static constexpr std::array<const char*, 8> ORDEN_2{"aliento",   "anillos", "lluvia",    "embestida",
                                                         "anillos",   "aliento", "embestida", "lluvia"};
    // ---- the final verses ----
    static constexpr int CAPA_COPLA = 9;
    static constexpr eng::Color AURORA{1.0f, 0.86f, 0.62f};
    static constexpr double PISTA_BAJO = 30;
    static constexpr double PISTA_HZ = 1.2;
    static constexpr double PISTA_ESPERA = 4.0;
    static constexpr double PISTA_CADA = 1.5;
    static constexpr double SORDO = 0.35;      // s of a verse during which presses are thrown away
    static constexpr double CANTO_AUTO = 0.8;  // s after which an automatic run sings a verse
    static constexpr double MARGEN_VERSO = 24; // px each side a verse must keep from the edge
    static constexpr int TAM_VERSO = 33, TAM_VERSO_CHICO = 22;

    // ---- state of the fight ----
    bool _cambio = false;        // a transformation is due: his attack steps end as cut
    bool _transformado = false;  // the second form is in place
    std::vector<eng::Handle<eng::Node2D>> _diablitos;
    bool _embistiendo = false;
    double _reloj_estela = 0;
    double aliento_x = 0;
    int aliento_dir = 0;
    bool _silencio = false;
    // ---- state of the duel ----
    bool _en_copla = false;
    int _verso = -1;
    bool _cantado = false;
    double _verso_t = 0;
    bool _pulso = false;
    Ui::Toques _toques;
    eng::CanvasLayer* _capa = nullptr;
    eng::Node2D* _lienzo = nullptr;
    double _reloj_capa = 0;
    double _alba = 0;
    double _blanco = 0;
    std::vector<std::string> _versos;

    void empezar() override;

    // ---- pure rules (tests) ----
    // The mode of the test flag's value: 2 for "2", 1 for "copla" (the duel comes with the
    // first blows), 0 for anything else.
    static int modo_diablo(const std::string& valor);
    // The nine directions a ring fires with its gap starting at `hueco` (0..11).
    static std::vector<int> direcciones_anillo(int hueco);
    // The x of the fire columns of one wave around `base`, inside [izq + 16, der - 16].
    static std::vector<double> columnas_lluvia(double base, double izq, double der);
    // The hint's opacity at that clock.
    static double pista_alfa(double reloj);
    // The verses of the texts file: the strings under "copla_final", or none.
    static std::vector<std::string> versos_de(const eng::Json& textos);
    // How a verse is drawn on a screen that wide: its size and its lines (one line at 33 or 22;
    // a verse too wide even at 22 is wrapped at 22).
    struct Disposicion {
        int tam = TAM_VERSO;
        std::vector<std::string> lineas;
    };
    static Disposicion disponer_verso(const std::string& verso, double ancho_pantalla);

    double y_vuelo() const;
    double x_flotar(int lado) const;  // the hover x of a side (-1 left, 1 right)

protected:
    void _config() override;
    void _enter_tree() override;
    void _exit_tree() override;
    void _physics_process(double dt) override;
    void _process(double dt) override;
    void _input(eng::InputEvent& ev) override;
    Sec _rutina() override;
    void _al_cambiar_fase(int n) override;
    void _cada_cuadro(double dt) override;
    Sec _caer() override;
    Sec _gesto_final() override { co_return true; }

    // ---- attacks and moves (protected for the scene tests) ----
    friend class LienzoCopla;
    // ---- waits that also end while a transformation is due ----
    Sec _seguir(double seg);
    Sec _avisar(double seg, eng::Color c);
    Sec _ir(eng::Vec2 destino, double dur, bool suave);
    Sec _atacar(const std::string& ataque);
    Sec _caminar();
    Sec _reposicionar();
    Sec _transformacion();
    Sec _coplas();
    Sec _pilares();
    Sec _sombra();
    Sec _invocar();
    Sec _aliento();
    Sec _anillos();
    Sec _lluvia();
    Sec _embestida();
    void _despedir_diablitos();
    void _limpiar_sala();
    double _heroe_x() const;
    // ---- the duel (diablo_copla.cpp) ----
    void _crear_capa();
    Sec _esperar_canto();
    Sec _boca_ajena();
    Sec _esperar_voz();
    double _cantar(int i, int n);
    Sec _amanecer(double dur);
    Sec _temblar(int pasos);
    void _dibujar_copla(eng::Canvas& c) const;
};
