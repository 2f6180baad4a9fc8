#pragma once

#include "billing/U_NFe_Relatorio.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

namespace U_NFe {

// A requested note that exists: its id and the texts the missing-notes dialog shows.
struct NotaSolicitada {
    std::string Numero;
    std::string Nota;
    std::string Serie;
    std::string Destinatario;
};

// The requested notes that no row of the main query processed, in request order.
std::vector<NotaSolicitada> NotasFaltantes(const std::vector<NotaSolicitada>& Solicitadas,
                                           const std::vector<std::string>& Processadas);

// The invoice number: for type "F" in homologation (2) with a first number above -1, the
// first number (raised afterwards); else the row's own number.
double NumeroNota(const std::string& Tipo, int Ambiente, double& PrimeiroNumero, double NumeroLinha);

inline constexpr const char* kErroSelecionarNotas = " - Erro ao selecionar os dados da(s) nota(s): ";
inline constexpr const char* kErroInformacoes = " - Erro ao selecionar as informações adicionais da nota: ";
inline constexpr const char* kErroItens = " - Erro ao selecionar os dados do(s) item(ns) da nota: ";
inline constexpr const char* kErroTitulos = " - Erro ao selecionar as informações do(s) título(s): ";
inline constexpr const char* kErroLog = " - Erro ao registro de log: ";

}

// The NF-e generation run: writes the text file of the notes or lists them for the transmitter.
class TF_NFe : public platform::ui::Form {
public:
    explicit TF_NFe(platform::ui::Component* AOwner, std::string AName = "F_NFe");
    ~TF_NFe() override;

    platform::ui::Label* lblBuscandoNFs;
    platform::ui::Label* lblMontandoNFe;
    platform::ui::Label* lblGravandoNFe;
    platform::ui::ProgressBar* GaugeProgressao;

    platform::db::Query* Q_NF = new platform::db::Query(this, "Q_NF", "Data_Base");
    platform::db::Query* Q_NFItem = new platform::db::Query(this, "Q_NFItem", "Data_Base");
    platform::db::Query* Q_Titulo = new platform::db::Query(this, "Q_Titulo", "Data_Base");
    platform::db::Query* Q_infCpl = new platform::db::Query(this, "Q_infCpl", "Data_Base");
    platform::db::Query* Q_Nota = new platform::db::Query(this, "Q_Nota", "Data_Base");
    TRelatorioDanfe Danfe{this};

    void gerarNFe(const std::vector<int>& Notas, int Quantidade, const std::string& tpnf, double nfini,
                  int funcaoEmissor);

private:
    struct Parametros {
        std::string Pasta;
        int Ambiente = 2;
        std::string Ip;
        std::string Porta;
        int TipoEmissor = 2;
        int ImprimeDanfe = 0;
    };
    Parametros LeParametros() const;
    std::vector<U_NFe::NotaSolicitada> SolicitaNotas(const std::vector<int>& Notas, int Quantidade,
                                                     const std::string& tpnf);
    void ParametrosProdutor(platform::db::Query& Q);
    void AbreNotas(const std::string& tpnf);
    std::string TextoExtra(const std::string& tpnf);
    // The note's records, with its complementary text read before its number was chosen.
    std::string TextoNota(const std::string& tpnf, const std::string& Numero, const std::string& extra);
    void GravaArquivo(const Parametros& P, const std::string& Nome, const std::string& Texto);
    // The note's text, with its own header, in the type's log table.
    void GravaLog(const std::string& tpnf, const std::string& Sequencial, const std::string& Texto);
    void MostraFaltantes(const std::vector<U_NFe::NotaSolicitada>& Faltantes);
    void MostraDanfe();
    void Transmite(const Parametros& P);
};

extern platform::ui::ComponentRef<TF_NFe> F_NFe;
