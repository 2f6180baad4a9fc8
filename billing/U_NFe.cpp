/*
 * Generates the NF-e text for a list of requested notes. gerarNFe drives the run: it reads the
 * company parameters, puts the requested ids in IN-list 1, opens the main query and walks its
 * rows, building and logging each note's text before one file is written for them all. TipoEmissor
 * steers it: 2 writes the file and reports requested notes that gave no row, while 1 just collects
 * note ids in IN-list 2 and may offer transmission. The helper methods share the form's queries
 * and depend on the current row of Q_NF, so their order matters.
 */
#include "billing/U_NFe.h"

#include "billing/U_NFe_Consultas.h"
#include "billing/U_NFe_Msg.h"
#include "billing/U_NFe_Texto.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/os/TextFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;

platform::ui::ComponentRef<TF_NFe> F_NFe;

namespace U_NFe {

// Compares ids as text, so both sides must be written alike. Requested 10, 11 and 12 with 10 and
// 12 processed gives 11. An id requested twice and never processed is returned twice.
std::vector<NotaSolicitada> NotasFaltantes(const std::vector<NotaSolicitada>& Solicitadas,
                                           const std::vector<std::string>& Processadas)
{
    std::vector<NotaSolicitada> faltantes;
    for (const auto& nota : Solicitadas)
        if (std::find(Processadas.begin(), Processadas.end(), nota.Numero) == Processadas.end())
            faltantes.push_back(nota);
    return faltantes;
}

double NumeroNota(const std::string& Tipo, int Ambiente, double& PrimeiroNumero, double NumeroLinha)
{
    // The first number is a reference and is raised after use, so successive calls count on:
    // starting at 500, three notes get 500, 501 and 502. A start of -1 turns this off and keeps
    // the row's number.
    if (Tipo == "F" && PrimeiroNumero > -1 && Ambiente == 2)
        return PrimeiroNumero++;
    return NumeroLinha;
}

}

namespace {

// The queries of a note type: its notes, their items, the requested-note lookup and the stored copy.
struct ConsultasTipo {
    const char* Tipo;
    const U_NFe_Consultas::Linhas& NF;
    const U_NFe_Consultas::Linhas& NFItem;
    const U_NFe_Consultas::Linhas& Nota;
    const U_NFe_Consultas::Linhas& Log;
};
// A new note type needs a row here before the run can accept it. The rows hold references, so this
// table does not depend on the query texts being initialised first.
const ConsultasTipo kTipos[] = {
    {"F", U_NFe_Consultas::Q_NF_Faturamento, U_NFe_Consultas::Q_NFItem_Faturamento, U_NFe_Consultas::Q_NotaSaida,
     U_NFe_Consultas::Q_LogSaida},
    {"ES", U_NFe_Consultas::Q_NF_EntradaSuprimento, U_NFe_Consultas::Q_NFItem_EntradaSuprimento,
     U_NFe_Consultas::Q_NotaEntrada, U_NFe_Consultas::Q_LogEntrada},
};

// Types "A", "DE", "DS", "FE" and "EC" have no caller in this system and no query pair.
const ConsultasTipo& Consultas(const std::string& Tipo)
{
    for (const auto& tipo : kTipos)
        if (Tipo == tipo.Tipo)
            return tipo;
    // SolicitaNotas is the first to look a type up, so an unknown one stops the run before the
    // main query opens.
    throw std::runtime_error("Tipo de nota sem consulta de NF-e: " + Tipo);
}

// Type "ES" is absent here, so its notes carry no complementary text although it has queries of
// its own.
bool ComInformacoes(const std::string& Tipo)
{
    return Tipo == "F" || Tipo == "A" || Tipo == "DE" || Tipo == "FE" || Tipo == "DS";
}

// A database step of the run: its failure raised again with the step's prefix.
template <typename Passo>
void Etapa(const char* Prefixo, Passo&& passo)
{
    try {
        passo();
    } catch (const platform::db::EAbort&) {
        // Has to come before the general handler, because handlers are tried in order. An abort
        // passes through unchanged, with no prefix added.
        throw;
    } catch (const std::exception& e) {
        // The caller sees a std::runtime_error whatever was thrown; the original type is lost and
        // its message kept after the prefix.
        throw std::runtime_error(std::string(Prefixo) + "\r" + e.what());
    }
}

void Destaca(Label* Rotulo, bool Negrito)
{
    Rotulo->Visible = true;
    Rotulo->Font.Bold = Negrito;
}

}

TF_NFe::TF_NFe(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    Caption = " Nota Fiscal Eletrônica";
    lblBuscandoNFs = new Label(this, "lblBuscandoNFs", this);
    lblBuscandoNFs->Caption = "Buscando dados da Nota Fiscal";
    lblMontandoNFe = new Label(this, "lblMontandoNFe", this);
    lblMontandoNFe->Caption = "Montando estrutura do arquivo NFe";
    lblGravandoNFe = new Label(this, "lblGravandoNFe", this);
    lblGravandoNFe->Caption = "Gravando arquivo NFe";
    GaugeProgressao = new ProgressBar(this, "GaugeProgressao", this);
    // These two texts are the same for every note type, so they are set once here; the others are
    // chosen per type during the run.
    Q_Titulo->Close();
    Q_Titulo->SQL().SetStrings(U_NFe_Consultas::Q_Titulo);
    Q_infCpl->Close();
    Q_infCpl->SQL().SetStrings(U_NFe_Consultas::Q_infCpl);
}

TF_NFe::~TF_NFe() { DestroyComponents(); }

TF_NFe::Parametros TF_NFe::LeParametros() const
{
    Query Q(nullptr, "Q_Parametros", "Data_Base");
    // A null TIPO_EMISSOR becomes 0, which is neither 1 nor 2: such a run goes through the notes
    // but writes no file and offers no transmission.
    Q.SQL().AddStrings(
        {"SELECT PASTA_DESTINO_NFE, IDENTIFICACAO_AMBIENTE_NFE AMBIENTE, TRIM(IP_NFE) IP, TRIM(PORTA_NFE) PORTA,",
         "       NVL(TIPO_EMISSOR, 0) TIPO_EMISSOR, NVL(IMPRIME_DANFE_CONFERENCIA, 0) IMPRIME_DANFE",
         "  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    Q.Open();
    Parametros p;
    p.Pasta = Q.FieldByName("PASTA_DESTINO_NFE").AsString();
    p.Ambiente = Q.FieldByName("AMBIENTE").AsInteger();
    p.Ip = Q.FieldByName("IP").AsString();
    p.Porta = Q.FieldByName("PORTA").AsString();
    p.TipoEmissor = Q.FieldByName("TIPO_EMISSOR").AsInteger();
    p.ImprimeDanfe = Q.FieldByName("IMPRIME_DANFE").AsInteger();
    return p;
}

// Has a side effect the main query relies on: it fills IN-list 1, so it must run before AbreNotas.
// Every requested id enters that list, while the returned vector holds just those the lookup
// found.
std::vector<U_NFe::NotaSolicitada> TF_NFe::SolicitaNotas(const std::vector<int>& Notas, int Quantidade,
                                                          const std::string& tpnf)
{
    Q_Nota->Close();
    Q_Nota->SQL().SetStrings(Consultas(tpnf).Nota);
    std::vector<U_NFe::NotaSolicitada> solicitadas;
    U_TALVO::LimpaClausulaIn(1);
    for (int i = 0; i < Quantidade; ++i) {
        // at(i) throws std::out_of_range when Quantidade exceeds the list, so the unchecked
        // accesses below see a valid index.
        U_TALVO::InsereClausulaIn(1, platform::text::Variant(Notas.at(i)));
        Q_Nota->Close();
        Q_Nota->ParamByName("NOTA").SetAsInteger(Notas[i]);
        Q_Nota->Open();
        if (!Q_Nota->IsEmpty())
            solicitadas.push_back({std::to_string(Notas[i]), "Nota: " + Q_Nota->FieldByName("NOTA").AsString(),
                                   "Série: " + Q_Nota->FieldByName("SERIE").AsString(),
                                   "Destinatário: " + Q_Nota->FieldByName("DESTINATARIO").AsString()});
    }
    Q_Nota->Close();
    return solicitadas;
}

// The customer group's plants whose notes name the producing firm, and the two plants
// that name a firm of their own, from the deployment settings [nfe].
void TF_NFe::ParametrosProdutor(Query& Q)
{
    const auto& settings = platform::os::Settings::Current();
    Q.ParamByName("PLANTAS_PRODUTORAS").SetAsString(settings.Get("nfe", "plantas_produtoras", ""));
    // Builds matching names on both sides: firm 1 fills CNPJ_FIRMA_1 from firma_produtora_1_cnpj
    // and NOME_FIRMA_1 from firma_produtora_1_nome.
    for (const char* firma : {"1", "2"}) {
        Q.ParamByName(std::string("CNPJ_FIRMA_") + firma)
            .SetAsString(settings.Get("nfe", std::string("firma_produtora_") + firma + "_cnpj", ""));
        Q.ParamByName(std::string("NOME_FIRMA_") + firma)
            .SetAsString(settings.Get("nfe", std::string("firma_produtora_") + firma + "_nome", ""));
    }
}

void TF_NFe::AbreNotas(const std::string& tpnf)
{
    // The SQL must be in place before ParametrosProdutor runs, since the parameters it sets belong
    // to the "F" text.
    Q_NF->Close();
    Q_NF->SQL().SetStrings(Consultas(tpnf).NF);
    Q_NFItem->Close();
    Q_NFItem->SQL().SetStrings(Consultas(tpnf).NFItem);
    if (tpnf == "F")
        ParametrosProdutor(*Q_NF);
    Destaca(lblBuscandoNFs, true);
    // Lets the highlighted label be painted before the query blocks the thread.
    App().ProcessMessages();
    Etapa(U_NFe::kErroSelecionarNotas, [this] {
        Q_NF->Open();
        Q_NF->First();
    });
}

std::string TF_NFe::TextoExtra(const std::string& tpnf)
{
    std::string texto;
    if (!ComInformacoes(tpnf))
        return texto;
    Etapa(U_NFe::kErroInformacoes, [&] {
        Q_infCpl->Close();
        // The keys come from the current row of Q_NF, so that query must be open and on the note
        // being built.
        Q_infCpl->ParamByName("SEQUENCIAL_NOTA").SetAsString(Q_NF->FieldByName("SEQUENCIAL_NOTA").AsString());
        Q_infCpl->ParamByName("CODIGO_EMPRESA").SetAsString(Q_NF->FieldByName("CODIGO_EMPRESA").AsString());
        Q_infCpl->ParamByName("TPNF").SetAsString(tpnf);
        Q_infCpl->Open();
        for (; !Q_infCpl->Eof(); Q_infCpl->Next())
            texto += Q_infCpl->FieldByName("OBSERVACAO").AsString() + " ";
        Q_infCpl->Close();
    });
    // The length limit is applied first and the trim last, which also drops the space left after
    // the final row.
    return platform::text::Trim(U_NFe_Texto::Primeiros(texto, U_NFe_Texto::kTamanhoTextoExtra));
}

// Reopens the item query for the current row of Q_NF, and the instalment query for types "F" and
// "A". Both stay open because RegistrosNota reads the datasets directly; for other types it gets a
// null instalment query.
std::string TF_NFe::TextoNota(const std::string& tpnf, const std::string& Numero, const std::string& extra)
{
    const std::string sequencial = Q_NF->FieldByName("SEQUENCIAL_NOTA").AsString();
    Etapa(U_NFe::kErroItens, [&] {
        Q_NFItem->Close();
        Q_NFItem->ParamByName("SEQUENCIAL_NOTA").SetAsString(sequencial);
        Q_NFItem->Open();
    });
    const bool fatura = tpnf == "F" || tpnf == "A";
    if (fatura)
        Etapa(U_NFe::kErroTitulos, [&] {
        Q_Titulo->Close();
        Q_Titulo->ParamByName("SEQUENCIAL_NOTA").SetAsString(sequencial);
        Q_Titulo->ParamByName("NFAT").SetAsString(Numero);
        Q_Titulo->Open();
    });
    const std::string registros =
        U_NFe_Texto::RegistrosNota({*Q_NF, *Q_NFItem, fatura ? Q_Titulo : nullptr, nullptr, tpnf, Numero, extra});
    return U_TALVO::RemoveCaracteresEspeciais(registros);
}

void TF_NFe::GravaArquivo(const Parametros& P, const std::string& Nome, const std::string& Texto)
{
    try {
        platform::os::TextFileWriter arquivo(P.Pasta + "/" + Nome, platform::os::TextEncoding::Windows1252,
                                             platform::os::LineEnd::Cr);
        arquivo.Write(Texto);
        // Closed inside the try so that an error on closing is reported with the file name and
        // folder as well.
        arquivo.Close();
    } catch (const std::exception& e) {
        throw std::runtime_error(" - Erro ao salvar o arquivo: " + Nome + "\rVerifique se o caminho " + P.Pasta +
                                 " está acessível.\r" + e.what());
    }
}

void TF_NFe::GravaLog(const std::string& tpnf, const std::string& Sequencial, const std::string& Texto)
{
    Etapa(U_NFe::kErroLog, [&] {
        Query log(nullptr, "Q_Log", "Data_Base");
        log.SQL().SetStrings(Consultas(tpnf).Log);
        // Each note commits on its own. If the third note fails, the copies of the first two
        // remain stored, even though no file is written.
        platform::db::Transaction transacao(log.GetDatabase());
        log.ParamByName("SEQUENCIAL_NOTA").SetAsString(Sequencial);
        log.ParamByName("NFE").SetAsString(Texto);
        log.ExecSQL();
        transacao.Commit();
    });
}

void TF_NFe::MostraFaltantes(const std::vector<U_NFe::NotaSolicitada>& Faltantes)
{
    F_NFe_Msg = Create<TF_NFe_Msg>(&App(), "F_NFe_Msg");
    F_NFe_Msg->preencher_grid(Faltantes, static_cast<int>(Faltantes.size()));
    // Release must be reached on both paths, so the handler releases the dialog and then rethrows.
    try {
        F_NFe_Msg->ShowModal();
    } catch (...) {
        F_NFe_Msg->Release();
        throw;
    }
    F_NFe_Msg->Release();
}

void TF_NFe::MostraDanfe()
{
    if (Danfe.TagLogotipo == 0) {
        // Marked before the attempt, so the logo is looked up once per form and a failed load is
        // not repeated on the next preview.
        Danfe.TagLogotipo = 1;
        // The check print goes out without the logo when the company has none readable.
        try {
            if (const auto logo = U_TALVO::LogotipoEmpresa()) {
                auto& imagem = Danfe.Relatorio.page_header.Find("Logotipo");
                imagem.image_data.assign(logo->begin(), logo->end());
                imagem.visible = true;
            }
        } catch (const std::exception&) {
        }
    }
    Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(Danfe.Relatorio);
}

void TF_NFe::Transmite(const Parametros& P)
{
    // Reopened to read the notes afresh; with no rows the question below is never asked.
    Danfe.Q_Relatorio->Close();
    Danfe.Q_Relatorio->Open();
    const bool temNotas = !Danfe.Q_Relatorio->IsEmpty();
    if (temNotas && MessageDlg("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?", MsgDlgType::Confirmation,
                               mbYesNo) == mrYes)
        platform::os::CurrentShell().Open("http://" + P.Ip + ":" + P.Porta + "/talvo-nfe/");
}

void TF_NFe::gerarNFe(const std::vector<int>& Notas, int Quantidade, const std::string& tpnf, double nfini,
                      int funcaoEmissor)
{
    const Parametros P = LeParametros();
    GaugeProgressao->Max = Quantidade;
    GaugeProgressao->Position = 0;
    lblBuscandoNFs->Caption = Quantidade < 2 ? "Buscando dados da Nota Fiscal" : "Buscando dados das Notas Fiscais";
    for (Label* rotulo : {lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe})
        rotulo->Visible = false;

    const auto solicitadas = SolicitaNotas(Notas, Quantidade, tpnf);
    AbreNotas(tpnf);
    std::vector<std::string> processadas;
    if (!Q_NF->IsEmpty()) {
        if (funcaoEmissor == 1) {
            Visible = true;
            lblBuscandoNFs->Font.Bold = false;
            Destaca(lblMontandoNFe, true);
        }
        // Starting bounds for the file name: the first note replaces both. Numbers 12, 10 and 15
        // end as 10 and 15.
        double menor = 999999999;
        double maior = 0;
        U_TALVO::LimpaClausulaIn(2);
        std::string texto;
        std::string tag;
        for (; !Q_NF->Eof(); Q_NF->Next()) {
            // Runs for every emitter type, ahead of both skips below, so IN-list 2 covers all rows
            // found.
            U_TALVO::InsereClausulaIn(2, platform::text::Variant(Q_NF->FieldByName("ID_NOTA_FISCAL").AsFloat()));
            if (P.TipoEmissor == 1)
                continue;
            GaugeProgressao->Position = GaugeProgressao->Position + 1;
            // Recorded by SEQUENCIAL_NOTA, not by invoice number, because NotasFaltantes matches
            // it against the requested ids.
            processadas.push_back(Q_NF->FieldByName("SEQUENCIAL_NOTA").AsString());
            const std::string extra = TextoExtra(tpnf);
            // Call exactly once per note: in the numbered case each call uses up a number from
            // nfini. That is a by-value parameter, so the caller's variable does not move.
            const double numero = U_NFe::NumeroNota(tpnf, P.Ambiente, nfini, Q_NF->FieldByName("nNF").AsFloat());
            if (P.TipoEmissor != 2)
                continue;
            menor = std::min(menor, numero);
            maior = std::max(maior, numero);
            const std::string nota = TextoNota(tpnf, U_NFe_Texto::NumeroTexto(numero), extra);
            // The stored copy must stand alone, so it gets a header counting one note; the joint
            // file gets a single header with the full count.
            GravaLog(tpnf, processadas.back(), U_NFe_Texto::Cabecalho(1) + nota);
            texto += nota;
            // Overwritten on each pass, so the file name carries the tag of the last note.
            tag = U_NFe_Texto::TagRomaneio(tpnf, Q_NF->FieldByName("SEQUENCIAL_ROMANEIO").AsString());
        }
        lblMontandoNFe->Font.Bold = false;
        Destaca(lblGravandoNFe, true);
        App().ProcessMessages();
        if (P.TipoEmissor == 2) {
            const std::string nome = U_NFe_Texto::NomeArquivo(menor, maior, U_TALVO::UsuarioAtual(),
                                                              U_TALVO::DataHoraServidor(), tag);
            GravaArquivo(P, nome, U_NFe_Texto::Cabecalho(static_cast<int>(processadas.size())) + texto);
            MessageDlg("Arquivo " + nome + " gerado com sucesso!\rSalvo em: " + P.Pasta, MsgDlgType::Information, mbOK);
        }
        lblGravandoNFe->Font.Bold = false;
    }
    // Outside the row check on purpose of coverage: when the main query returns nothing, every
    // note found by the lookup is listed.
    if (P.TipoEmissor == 2) {
        const auto faltantes = U_NFe::NotasFaltantes(solicitadas, processadas);
        if (!faltantes.empty())
            MostraFaltantes(faltantes);
    }
    Close();
    if (funcaoEmissor == 1 && P.ImprimeDanfe == 1)
        MostraDanfe();
    if (funcaoEmissor == 1 && P.TipoEmissor == 1 && P.ImprimeDanfe == 1)
        Transmite(P);
    // Cleared last, so the collected ids stay available through the preview and the transmission
    // prompt.
    U_TALVO::LimpaClausulaIn(2);
}
