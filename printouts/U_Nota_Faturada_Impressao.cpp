#include "printouts/U_Nota_Faturada_Impressao.h"

#include "billing/U_Faturamento_Mensagem.h"
#include "billing/U_NFe.h"
#include "billing/U_Numero_Nota.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Relatorios_Nota_Faturada.h"

#include <cmath>
#include <algorithm>
#include <optional>

namespace {

void Linhas(platform::db::Query& Q, std::initializer_list<const char*> Texto)
{
    for (const char* linha : Texto)
        Q.SQL().Add(linha);
}

void Desenho(platform::print::TRDprint& P, int Linhas, int Colunas, platform::print::LinesPerInch Lpp,
             platform::print::DefaultPitch Pitch)
{
    P.TamanhoQteLinhas = Linhas;
    P.TamanhoQteColunas = Colunas;
    P.TamanhoQteLPP = Lpp;
    P.FonteTamanhoPadrao = Pitch;
}

// The note's titles: those of its order that belong to it or to no note.
constexpr const char* kTitulosDaNota =
    "     WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido"
    "       AND (SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida OR SEQUENCIAL_NOTA_SAIDA IS NULL)";

}

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

TNotaFaturadaImpressao::TNotaFaturadaImpressao(platform::component::Component* AOwner)
    : Component(AOwner, "NotaFaturadaImpressao"),
      RDprint(U_Preview::PrintUiPadrao()),
      RDprint1(U_Preview::PrintUiPadrao()),
      RDprint4(U_Preview::PrintUiPadrao())
{
    using namespace platform::print;
    Desenho(RDprint, 72, 170, Seis, S20cpp);
    Desenho(RDprint1, 64, 80, Oito, S17cpp);
    Desenho(RDprint4, 66, 80, Seis, S10cpp);
    Linhas(Q_Item_Nota,
           {"SELECT /*PRG#4492*/ I.CODIGO_PRODUTO,",
            "       SUBSTR(DECODE(C.UF, 'EX', P.DESCRICAO_EXPORTACAO, P.DESCRICAO_FATURAMENTO), 1, 50) DESCRICAO,",
            "       (SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L",
            "         WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO) PESO_LIQUIDO,",
            "       I.SITUACAO_TRIBUTARIA_ICMS CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA,",
            "       I.QUANTIDADE, I.VALOR_UNITARIO,",
            "       ROUND(NVL((SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L",
            "                   WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO), 0) * I.VALOR_UNITARIO, 2) TOTAL_ITEM,",
            "       I.ALIQUOTA_ICMS_NFE ALIQUOTA_ICMS, NULL TIPO_FRETE",
            "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
            "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
            "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO",
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
            " ORDER BY I.ID_ITEM_SAIDA_PRODUTO"});
    Linhas(Q_PesoNota,
           {"SELECT /*PRG#4492*/ SUM(L.PESO) PESO_LIQUIDO, SUM(L.PESO) PESO_BRUTO",
            "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L ON L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO",
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"});
    Linhas(Q_Fatura,
           {"SELECT /*PRG#4492*/ T.NUMERO_TITULO,",
            "       DECODE(E.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO,",
            "       T.VALOR",
            "  FROM TALVO_FIN.TITULO_RECEBER T",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
            "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
            " WHERE T.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
            "   AND (T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA OR T.SEQUENCIAL_NOTA_SAIDA IS NULL)"});
    const std::string renumera = std::string("  UPDATE TALVO_FIN.TITULO_RECEBER")
                                 + "     SET NUMERO_TITULO = :nota || SUBSTR(NUMERO_TITULO, TALVO.POS(NUMERO_TITULO, '-'))"
                                 + kTitulosDaNota;
    Q_Atualiza_Nota.SQL().Add("BEGIN");
    Q_Atualiza_Nota.SQL().Add("  UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', SERIE = '1', NOTA_SAIDA = :nota"
                              "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;");
    Q_Atualiza_Nota.SQL().Add("  UPDATE TALVO_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = SYSDATE"
                              "   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;");
    Q_Atualiza_Nota.SQL().Add(renumera + "       AND NVL(TITULO_ADIANTAMENTO, 0) = 0;");
    Q_Atualiza_Nota.SQL().Add("  UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :nota"
                              "   WHERE CODIGO_EMPRESA = :empresa;");
    Q_Atualiza_Nota.SQL().Add("  COMMIT;");
    Q_Atualiza_Nota.SQL().Add("END;");
    Linhas(Q_ConferePedido, {"SELECT /*PRG#4492*/ NVL(SUM(VALOR_TOTAL), 0) VALOR_1 FROM TALVO_MAT.NOTA_SAIDA",
                             " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido AND SITUACAO NOT IN ('C', 'R')"});
    Linhas(Q_ConfereTitulo, {"SELECT /*PRG#4492*/ NVL(SUM(VALOR), 0) VALOR_1 FROM TALVO_FIN.TITULO_RECEBER",
                             " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido"});
}

std::string TNotaFaturadaImpressao::RetRec(const std::string& Rec, int quant) const
{
    return KitImpressao::RetRec(Rec, quant);
}

namespace U_Nota_Faturada_Impressao {

TNotaFaturadaImpressao& Impressao(TF_Nota_Faturada& Form)
{
    if (auto* feita = dynamic_cast<TNotaFaturadaImpressao*>(Form.FindComponent("NotaFaturadaImpressao")))
        return *feita;
    return *platform::component::Create<TNotaFaturadaImpressao>(&Form);
}

std::vector<std::vector<int>> LotesNFe(const std::vector<int>& Notas)
{
    std::vector<std::vector<int>> lotes;
    for (std::size_t i = 0; i < Notas.size(); i += kCapacidadeNFe)
        lotes.emplace_back(Notas.begin() + static_cast<std::ptrdiff_t>(i),
                           Notas.begin() + static_cast<std::ptrdiff_t>(std::min(Notas.size(), i + kCapacidadeNFe)));
    return lotes;
}

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";

std::string Texto(Query& Q, const char* Campo) { return Q.FieldByName(Campo).AsString(); }
double Numero(Query& Q, const char* Campo) { return Q.FieldByName(Campo).AsFloat(); }

bool NotaDeCarne(Query& Q)
{
    return U_nota_faturada::RamoCarne(U_TALVO::RamoAtividadeEmpresa(Numero(Q, "CODIGO_EMPRESA")));
}

// The selected notes go to `clausula_in` or, for meat companies, under key 0.
void EntregaNota(TF_Nota_Faturada& F)
{
    const auto sequencial = Texto(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA");
    if (NotaDeCarne(F.Q_Nota_Fiscal))
        U_TALVO::InsereClausulaIn(0, Variant(Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA")));
    else
        F.clausula_in += (F.clausula_in.empty() ? "" : ",") + sequencial;
}

double Valor1(Query& Q, double Pedido)
{
    Q.Close();
    Q.ParamByName("sequencial_pedido").SetAsFloat(Pedido);
    Q.Open();
    return Q.FieldByName("VALOR_1").AsFloat();
}

// A meat note's value against its order's titles; false when the clerk does not go on.
bool ConfereTitulos(TF_Nota_Faturada& F, TNotaFaturadaImpressao& I)
{
    Query& Q = F.Q_Nota_Fiscal;
    if (!NotaDeCarne(Q) || Texto(Q, "CODIGO_PAIS") != "55" || Texto(Q, "OPERACAO_PEDIDO") == "B" ||
        Numero(Q, "EXISTE_TITULO") == 0)
        return true;
    const double pedido = Numero(Q, "SEQUENCIAL_PEDIDO");
    const double nota = Valor1(I.Q_ConferePedido, pedido);
    const double titulos = Valor1(I.Q_ConfereTitulo, pedido);
    if (std::round(nota * 100) == std::round(titulos * 100))
        return true;
    const bool trava =
        U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "TRAVAR_FAT_VALOR_DIVERGENTE", "CODIGO_EMPRESA", "",
                              Variant(Numero(Q, "CODIGO_EMPRESA")))
            .AsFloat() == 1;
    using platform::text::FormatFloat;
    Owned<TF_Faturamento_Mensagem> m(Create<TF_Faturamento_Mensagem>(&App()));
    m->Label1->Caption = "O Valor do Pedido " + Texto(Q, "SEQUENCIAL_PEDIDO") + " (R$ " + FormatFloat(kDinheiro, nota) +
                         ") não confere ";
    m->Label2->Caption = "com o valor do Título (R$ " + FormatFloat(kDinheiro, titulos) +
                         (trava ? ")!" : ")! Deseja continuar?");
    m->BitBtn3->Visible = !trava;
    m->BitBtn2->Caption = trava ? "&Sair" : "&Não";
    m->BitBtn2->Font.Color = trava ? clBlack : clRed;
    m->BitBtn2->Left = trava ? 240 : 320;
    m->ShowModal();
    return m->confirma == 1;
}

struct NotasSelecionadas {
    std::vector<int> nfe;
    bool documento = false;
};

bool Homologacao(const TF_Nota_Faturada& F) { return F.utiliza_nfe == 1 && F.tipo_ambiente == 2; }
bool Producao(const TF_Nota_Faturada& F) { return F.utiliza_nfe == 1 && F.tipo_ambiente == 1; }
bool FormularioImpresso(const TF_Nota_Faturada& F) { return F.utiliza_nfe == 0 || Homologacao(F); }

// Step 3: the selection handed over, the NF-e list and the title check; none when refused.
std::optional<NotasSelecionadas> EntregaSelecao(TF_Nota_Faturada& F, TNotaFaturadaImpressao& I)
{
    NotasSelecionadas notas;
    for (const auto linha : F.DBGrid1->SelectedRows()) {
        F.Q_Nota_Fiscal.GotoBookmark(linha);
        const auto descricao = Texto(F.Q_Nota_Fiscal, "DESCRICAO_SITUACAO");
        if (descricao == "Cancelada" || descricao == "Denegada")
            continue;
        EntregaNota(F);
        const bool semValidade = Numero(F.Q_Nota_Fiscal, "GERA_DOC_SEM_VALIDADE_FISCAL") == 1;
        if (Homologacao(F) || (Producao(F) && !semValidade))
            notas.nfe.push_back(F.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsInteger());
        if (Producao(F) && semValidade)
            notas.documento = true;
        if (!ConfereTitulos(F, I))
            return std::nullopt;
    }
    return notas;
}

double MaximoMaisUm(const std::string& SQL, const std::vector<std::pair<const char*, Variant>>& Parametros)
{
    Query q(nullptr, "Q_Proposta", "Data_Base");
    q.SQL().SetText(SQL);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    return q.Fields()[0].AsFloat();
}

// The first number the number dialog proposes.
double NumeroProposto(TF_Nota_Faturada& F, double Empresa)
{
    if (!FormularioImpresso(F))
        return MaximoMaisUm("SELECT TALVO_MAT.GERAR_NUMERO_NFE(:codigo_empresa, 'NS') FROM DUAL",
                            {{"codigo_empresa", Variant(Empresa)}});
    if (NotaDeCarne(F.Q_Nota_Fiscal))
        return MaximoMaisUm("SELECT NVL(MAX(NOTA_SAIDA), 0) + 1 FROM TALVO_MAT.NOTA_SAIDA"
                            " WHERE SERIE = :serie AND ESPECIE = :especie AND CODIGO_EMPRESA = :empresa",
                            {{"serie", Variant(Texto(F.Q_Nota_Fiscal, "SERIE_CATEGORIA"))},
                             {"especie", Variant(Texto(F.Q_Nota_Fiscal, "ESPECIE_CATEGORIA"))},
                             {"empresa", Variant(Empresa)}});
    return MaximoMaisUm("SELECT NVL(MAX(SEQUENCIA_NOTA), 0) + 1 FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA"
                        " WHERE CODIGO_EMPRESA = :empresa",
                        {{"empresa", Variant(Empresa)}});
}

bool NumeroJaImpresso(TF_Nota_Faturada& F, double Empresa)
{
    Query q(nullptr, "Q_NumeroExistente", "Data_Base");
    q.SQL().Add("SELECT 1 FROM TALVO_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = :nota AND CODIGO_EMPRESA = :empresa");
    q.SQL().Add("   AND SERIE = :serie AND ESPECIE = :especie");
    q.ParamByName("nota").SetAsFloat(F.numero_nota_inicial);
    q.ParamByName("empresa").SetAsFloat(Empresa);
    q.ParamByName("serie").SetAsString(Texto(F.Q_Nota_Fiscal, "SERIE_CATEGORIA"));
    q.ParamByName("especie").SetAsString(Texto(F.Q_Nota_Fiscal, "ESPECIE_CATEGORIA"));
    q.Open();
    return !q.IsEmpty();
}

// Step 5: the first number; false when the print does not go on.
bool PrimeiroNumero(TF_Nota_Faturada& F, TF_Numero_Nota& Dialogo, double Empresa)
{
    if (F.controla_formulario <= 0)
        return F.controla_formulario == 0;
    F.v_numero_aux = NumeroProposto(F, Empresa);
    Dialogo.ShowModal();
    if (!platform::text::TryStrToFloat(F.v_aux, F.numero_nota_inicial)) {
        MessageDlg(kNumeroInvalido, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    if (FormularioImpresso(F)) {
        using platform::text::FloatToStr;
        if (F.numero_nota_inicial != F.v_numero_aux &&
            MessageDlg("A última Nota de Saída impressa foi a " + FloatToStr(F.v_numero_aux) + "\r" +
                           "Confirma a Impressão da Nota de número: " + FloatToStr(F.numero_nota_inicial) + "?",
                       MsgDlgType::Confirmation, mbYesNo) != mrYes)
            platform::db::Abort();
        if (NotaDeCarne(F.Q_Nota_Fiscal) && NumeroJaImpresso(F, Empresa)) {
            MessageDlg(kNumeroExistente, MsgDlgType::Error, mbOK);
            platform::db::Abort();
        }
    }
    return Dialogo.ok == 1;
}

// Step 7: the NF-e runs, then the document report of the notes without fiscal validity.
void GeraNFe(TF_Nota_Faturada& F, const NotasSelecionadas& Notas)
{
    double primeiro = F.controla_formulario > 0 ? F.numero_nota_inicial : -1;
    for (const auto& lote : LotesNFe(Notas.nfe)) {
        Owned<TF_NFe> nfe(Create<TF_NFe>(&App(), "F_NFe"));
        F_NFe = nfe.get();
        nfe->Caption = " Nota Fiscal Eletrônica";
        nfe->Show();
        nfe->gerarNFe(lote, static_cast<int>(lote.size()), "F", primeiro, 1);
        if (primeiro >= 0)
            primeiro += static_cast<double>(lote.size());
    }
    if (Notas.documento)
        U_Relatorios_Nota_Faturada::MostraDocumento(&App());
}

std::string NomeExportacao(const char* Coluna)
{
    return U_ImpressaoExportacoes::NomeConfigurado(Coluna);
}

}

void b_imprime_notaClick(TF_Nota_Faturada& F)
{
    if (!F.ExigeSelecao())
        platform::db::Abort();
    auto& impressao = Impressao(F);
    F.clausula_in.clear();
    U_TALVO::LimpaClausulaIn(0);
    const auto volta = F.Q_Nota_Fiscal.GetBookmark();
    const auto notas = EntregaSelecao(F, impressao);
    F.Q_Nota_Fiscal.GotoBookmark(volta);
    if (!notas)
        platform::db::Abort();
    const double empresa = U_nota_faturada::RomaneioAtual().empresa;
    Owned<TF_Numero_Nota> numero(Create<TF_Numero_Nota>(&App(), F, "F_Numero_Nota"));
    if (PrimeiroNumero(F, *numero, empresa)) {
        if (F.utiliza_nfe == 1 && (F.tipo_ambiente == 1 || F.tipo_ambiente == 2))
            GeraNFe(F, *notas);
        if (FormularioImpresso(F))
            U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::NotaSaida, [&] {
                U_ImpressaoExportacoes::ExecutaExportacao(NomeExportacao("imprime_nota_saida"), &F);
            });
    }
    F.Ativa_Query(U_nota_faturada::RomaneioAtual().sequencial_romaneio);
}

void b_imprime_duplicataClick(TF_Nota_Faturada& F)
{
    if (F.DBGrid1->SelectedRows().empty()) {
        MessageDlg(kSelecioneDuplicatas, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    U_TALVO::LimpaClausulaIn(1);
    F.clausula_in.clear();
    U_TALVO::LimpaClausulaIn(0);
    for (const auto linha : F.DBGrid1->SelectedRows()) {
        F.Q_Nota_Fiscal.GotoBookmark(linha);
        U_TALVO::InsereClausulaIn(1, Variant(Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA")));
        EntregaNota(F);
    }
    Impressao(F).VerificouCondEspeciais = false;
    U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::Duplicata, [&] {
        U_ImpressaoExportacoes::ExecutaExportacao(NomeExportacao("imprime_duplicata"), &F);
    });
}

void b_ordem_entregaClick(TF_Nota_Faturada& F)
{
    if (!U_Relatorios_Nota_Faturada::SelecionaNotasRomaneio(Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_ROMANEIO"))) {
        MessageDlg(U_Relatorios_Nota_Faturada::kSemOrdemEntrega, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    U_Relatorios_Nota_Faturada::ImprimeOrdemCarregamento(&App());
}

namespace {

// The invoiced-notes window prints through these.
const bool kInstalada = [] {
    auto& janelas = U_nota_faturada::JanelasNotaFaturada();
    janelas.ImprimeNota = b_imprime_notaClick;
    janelas.ImprimeDuplicata = b_imprime_duplicataClick;
    janelas.OrdemEntrega = b_ordem_entregaClick;
    return true;
}();

}

}
