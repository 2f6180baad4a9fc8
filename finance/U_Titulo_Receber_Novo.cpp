#include "finance/U_Titulo_Receber_Novo.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "finance/U_Rel_DivergenciaHomologacao.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "platform/db/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cstring>
#include <vector>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_Titulo_Receber_Novo> F_Titulo_Receber_Novo;
ComponentRef<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;

namespace U_Titulo_Receber_Novo {

constinit platform::component::Hook<std::optional<NotaTitulo>()> NotaFaturadaAtual;
constinit platform::component::Hook<bool()> EdicaoNotaExiste;

namespace {

// The columns the title query writes back, the key first.
const std::vector<std::string>& Colunas()
{
    static const std::vector<std::string> colunas = {
        "SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "NUMERO_TITULO", "ID_ESPECIE_COBRANCA", "VALOR",
        "VALOR_RECEBIDO", "DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_VENCIMENTO_ORIGINAL", "CODIGO_CLIENTE", "ORIGEM",
        "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "CODIGO_REPRESENTANTE", "CODIGO_EMPENHO", "CODIGO_INDICE"};
    return colunas;
}

bool EdicaoNota() { return EdicaoNotaExiste && EdicaoNotaExiste(); }

}

}

using namespace U_Titulo_Receber_Novo;

TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(Component* AOwner, std::string AName)
    : TF_EntryGrid2(AOwner, std::move(AName))
{
    Caption = "Títulos a Receber";
    Width = 760;
    Height = 440;
    Q_Empresa.SQL().AddStrings({"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"});
    Q_Titulo_Receber.SQL().AddStrings(
        {"SELECT T.*, C.RAZAO_SOCIAL, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, EP.DESCRICAO DESCRICAO_EMPENHO,",
         "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, B.NOME NOME_BANCO, CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE,",
         "       COR.CODIGO_BANCO BANCO_CORRESPONDENTE, COR.NUMERO_CONTA NUMERO_CONTA_CORRES,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, TRUNC(SYSDATE)) VALOR_ATUALIZADO",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = T.CODIGO_EMPENHO",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE COR ON COR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE",
         " WHERE T.CODIGO_EMPRESA = :EMPRESA",
         "   AND (:CHAVE IS NULL OR T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)",
         "   AND ((:ABERTO = 'S' AND T.DATA_LIQUIDACAO IS NULL AND NVL(T.DATA_VENCIMENTO, TRUNC(SYSDATE)) >= TRUNC(SYSDATE))",
         "     OR (:LIQUIDADO = 'S' AND T.DATA_LIQUIDACAO IS NOT NULL)",
         "     OR (:VENCIDO = 'S' AND T.DATA_LIQUIDACAO IS NULL AND T.DATA_VENCIMENTO < TRUNC(SYSDATE)))",
         " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO"});
    std::string lista;
    std::string valores;
    std::string atribuicoes;
    for (const std::string& coluna : Colunas()) {
        lista += (lista.empty() ? "" : ", ") + coluna;
        valores += (valores.empty() ? ":" : ", :") + coluna;
        if (coluna != Colunas().front())
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + coluna + " = :" + coluna;
    }
    Upd_Titulo_Receber.InsertSQL.Add("INSERT INTO TALVO_FIN.TITULO_RECEBER (" + lista + ") VALUES (" + valores + ")");
    Upd_Titulo_Receber.ModifySQL.Add("UPDATE TALVO_FIN.TITULO_RECEBER SET " + atribuicoes +
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
    Upd_Titulo_Receber.DeleteSQL.Add(
        "DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
    Q_Titulo_Receber.SetCachedUpdates(true);
    Q_Titulo_Receber.UpdateObject = &Upd_Titulo_Receber;
    Q_Titulo_Receber.AfterInsert = [this](Dataset& d) { Q_Titulo_ReceberAfterInsert(d); };
    Q_Titulo_Receber.BeforePost = [this](Dataset& d) { Q_Titulo_ReceberBeforePost(d); };
    Q_Titulo_Receber.AfterPost = [this](Dataset& d) { Q_Titulo_ReceberAfterPost(d); };
    MainTable = &Q_Titulo_Receber;

    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->SetDataSource(&DS_Titulo_Receber);
    DBGrid1->ReadOnly = true;
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->Columns = {{"NUMERO_TITULO", "Número Título"}, {"RAZAO_SOCIAL", "Cliente"},
                        {"DATA_EMISSAO", "Emissão"},        {"DATA_VENCIMENTO", "Vencimento"},
                        {"VALOR", "Valor"},                 {"ORIGEM", "Origem"}};
    Grid = DBGrid1;

    b_boleto = CriaBotaoBarra(*this, ToolBar1, "b_boleto", "&Boleto", "Imprime o boleto do título");
    b_boleto->OnClick = [this](Component* s) { b_boletoClick(s); };
    b_divergencia = CriaBotaoBarra(*this, ToolBar1, "b_divergencia", "Di&vergências",
                                   "Divergências da homologação de boletos", 90);
    b_divergencia->OnClick = [this](Component* s) { b_divergenciaClick(s); };
    b_complementar = CriaBotaoBarra(*this, ToolBar1, "b_complementar", "Boleto Co&mplementar",
                                    "Título complementar ou substituto com boleto", 130);
    b_complementar->OnClick = [this](Component* s) { b_complementarClick(s); };
}

TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo() { DestroyComponents(); }

void TF_Titulo_Receber_Novo::FormCreate(Component* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    F_Titulo_Receber_Novo_Detalhe = Create<TF_Titulo_Receber_Novo_Detalhe>(this, *this);
}

void TF_Titulo_Receber_Novo::InsereInconsistencia(const std::string& Mensagem, double SequencialTitulo)
{
    Query q(nullptr, "Q_InsereInconsistencia", "Data_Base");
    q.SQL().AddStrings({"INSERT INTO TALVO_FIN.TITULO_RECEB_INCONSISTENCIA",
                        "  (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM, USUARIO, DATA)",
                        "VALUES (TALVO_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, :TITULO, :MENSAGEM, USER, SYSDATE)"});
    q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    q.ParamByName("MENSAGEM").SetAsString(Mensagem);
    q.ExecSQL();
}

// The current title's slip through the print dialog.
void TF_Titulo_Receber_Novo::b_boletoClick(Component*)
{
    if (!Q_Titulo_Receber.Active() || Q_Titulo_Receber.IsEmpty())
        return;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this));
    dialogo->setSequencialTitulo(Q_Titulo_Receber.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
    dialogo->ShowModal();
}

// A title with receipts gets a supplementary title, one without a substitute.
void TF_Titulo_Receber_Novo::b_complementarClick(Component*)
{
    if (!Q_Titulo_Receber.Active() || Q_Titulo_Receber.IsEmpty())
        return;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> complementar(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(this));
    complementar->v_origem_processo = Q_Titulo_Receber.FieldByName("VALOR_RECEBIDO").AsFloat() > 0 ? "C" : "S";
    complementar->ShowModal();
    Q_Titulo_Receber.Close();
    Q_Titulo_Receber.Open();
}

void TF_Titulo_Receber_Novo::b_divergenciaClick(Component*)
{
    const Owned<TF_Rel_DivergenciaHomologacao> relatorio(Create<TF_Rel_DivergenciaHomologacao>(this));
    relatorio->Pr_ImprimeDivergenciaHomologacao();
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterInsert(Dataset& Q)
{
    Q.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(U_TALVO::ProximaSequencia("talvo_fin.sq_titulo_receber"));
    Q.FieldByName("VALOR_RECEBIDO").SetAsFloat(0);
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforePost(Dataset& Q)
{
    if (Q.State() == DatasetState::Insert && Q.FieldByName("ORIGEM").AsString() == "F" && !EdicaoNota()) {
        MessageDlg(kOrigemFaturamento, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    if (Q.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull())
        Q.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(Q.FieldByName("DATA_VENCIMENTO").AsVariant());
}

// A billing title is linked to the invoiced-notes window's current note and its order.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterPost(Dataset& Q)
{
    if (avulsa || !NotaFaturadaAtual)
        return;
    const std::optional<NotaTitulo> nota = NotaFaturadaAtual();
    if (!nota)
        return;
    const Variant titulo = Q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant();
    Query link(nullptr, "Q_Relacionamento", "Data_Base");
    link.SQL().AddStrings({"UPDATE TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER SET SEQUENCIAL_PEDIDO = :PEDIDO",
                           " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO AND SEQUENCIAL_NOTA_SAIDA = :NOTA"});
    link.ParamByName("PEDIDO").SetValue(nota->sequencial_pedido);
    link.ParamByName("TITULO").SetValue(titulo);
    link.ParamByName("NOTA").SetValue(nota->sequencial_nota_saida);
    link.ExecSQL();
    if (link.RowsAffected() > 0)
        return;
    Query novo(nullptr, "Q_NovoRelacionamento", "Data_Base");
    novo.SQL().AddStrings({"INSERT INTO TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                           "  (SEQUENCIAL_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA)",
                           "VALUES (:ID, :TITULO, :PEDIDO, :NOTA)"});
    novo.ParamByName("ID").SetAsFloat(U_TALVO::ProximaSequencia("talvo_fin.sq_relacionamento_titulo_receb"));
    novo.ParamByName("TITULO").SetValue(titulo);
    novo.ParamByName("PEDIDO").SetValue(nota->sequencial_pedido);
    novo.ParamByName("NOTA").SetValue(nota->sequencial_nota_saida);
    novo.ExecSQL();
}

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(Component* AOwner, TF_Titulo_Receber_Novo& ALista,
                                                               std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), Lista(ALista)
{
    Caption = "Detalhes do Título a Receber";
    Width = 460;
    Height = 300;
    int topo = 40;
    auto campo = [&](const char* nome, const char* legenda, const char* coluna) {
        auto* rotulo = new Label(this, std::string("Label_") + coluna, this);
        rotulo->Caption = legenda;
        rotulo->Left = 8;
        rotulo->Top = topo + 3;
        auto* e = new DBEdit(this, nome, this);
        e->SetDataSource(&Lista.DS_Titulo_Receber);
        e->SetDataField(coluna);
        e->Left = 140;
        e->Top = topo;
        e->Width = 150;
        e->TabStop = true;
        topo += 28;
        return e;
    };
    DBE_Numero_Titulo = campo("DBE_Numero_Titulo", "Número Título", "NUMERO_TITULO");
    DBE_Data_Emissao = campo("DBE_Data_Emissao", "Emissão", "DATA_EMISSAO");
    DBE_Data_Vencimento = campo("DBE_Data_Vencimento", "Vencimento", "DATA_VENCIMENTO");
    DBE_Valor = campo("DBE_Valor", "Valor", "VALOR");
    DBE_Representante = campo("DBE_Representante", "Agente Venda", "CODIGO_REPRESENTANTE");
    DBE_Especie_Cobranca = campo("DBE_Especie_Cobranca", "Espécie Cobrança", "ID_ESPECIE_COBRANCA");
    RG_Origem = new RadioGroup(this, "RG_Origem", this);
    RG_Origem->Caption = "Origem";
    RG_Origem->Items = {"Diversos", "Previsões", "Faturamento", "Contrato", "Adiantamento", "Conversão"};
    RG_Origem->Columns = 3;
    RG_Origem->Left = 8;
    RG_Origem->Top = topo;
    RG_Origem->Width = 430;
    RG_Origem->OnClick = [this](Component* s) { RG_OrigemClick(s); };
    FirstTabField = DBE_Numero_Titulo;

    qryTituloReceberBoleto.SQL().AddStrings(
        {"SELECT ID_TITULO_RECEBER_BOLETO, NOME_ARQUIVO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA",
         "  FROM TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
         " ORDER BY ID_TITULO_RECEBER_BOLETO"});
    qryTituloReceberBoleto.BeforeOpen = [this](Dataset&) {
        qryTituloReceberBoleto.ParamByName("SEQUENCIAL_TITULO_RECEBER")
            .SetValue(Lista.Q_Titulo_Receber.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    };
    Q_ParametrosVenda.SQL().AddStrings(
        {"SELECT DESCONTO_ABATIMENTO_BOLETO FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    MainTable = &Lista.Q_Titulo_Receber;
}

// The title's accounting account: its cost object is asked for only when the account needs a cost centre.
void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(double ContaContabil)
{
    const Variant centro = U_TALVO::PrimeiroValor(
        {"SELECT MAX(POSSUI_CENTRO_CUSTO) FROM TALVO_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA AND CODIGO_EMPRESA = :EMPRESA"},
        {{"CONTA", Variant(ContaContabil)}, {"EMPRESA", Lista.Q_Titulo_Receber.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    possuiCentroCusto = !centro.IsNull() && centro.AsFloat() == 1;
}

TF_Titulo_Receber_Novo_Detalhe::~TF_Titulo_Receber_Novo_Detalhe() { DestroyComponents(); }

void TF_Titulo_Receber_Novo_Detalhe::FormShow(Component* Sender)
{
    const std::string origem = Lista.Q_Titulo_Receber.FieldByName("ORIGEM").AsString();
    const char* posicao = origem.size() == 1 ? std::strchr(kOrigens, origem[0]) : nullptr;
    RG_Origem->SetItemIndex(posicao ? static_cast<int>(posicao - kOrigens) : -1);
    DBE_Valor->ReadOnly = !EdicaoNota();
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Titulo_Receber_Novo_Detalhe::RG_OrigemClick(Component*)
{
    auto& q = Lista.Q_Titulo_Receber;
    const int indice = RG_Origem->ItemIndex();
    if (indice < 0 || !q.Active())
        return;
    const std::string origem(1, kOrigens[indice]);
    if (q.FieldByName("ORIGEM").AsString() == origem)
        return;
    if (q.State() == DatasetState::Browse)
        q.Edit();
    q.FieldByName("ORIGEM").SetAsString(origem);
}

// The road of the host's own window while the receivables have no menu of their own: the open
// titles of the current company.
extern "C" __attribute__((visibility("default"))) void TitulosReceber()
{
    F_Titulo_Receber_Novo = Create<TF_Titulo_Receber_Novo>(&App());
    auto& q = F_Titulo_Receber_Novo->Q_Titulo_Receber;
    q.ParamByName("EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    q.ParamByName("CHAVE").Clear();
    for (const char* situacao : {"ABERTO", "VENCIDO"})
        q.ParamByName(situacao).SetAsString("S");
    q.ParamByName("LIQUIDADO").SetAsString("N");
    q.Open();
    try {
        F_Titulo_Receber_Novo->ShowModal();
    } catch (...) {
        F_Titulo_Receber_Novo->Release();
        throw;
    }
    F_Titulo_Receber_Novo->Release();
}
