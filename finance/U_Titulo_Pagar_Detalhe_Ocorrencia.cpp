// The record form's occurrence history: the tab, the add and the delete with their checks, the reload
// of the title after a change, which locks the header; the occurrence dialog and the observation window.
#include "finance/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "core/C_DetailGrid2.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <memory>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Num;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;
using U_Titulo_Pagar_Detalhe::Posiciona;
using U_Titulo_Pagar_Detalhe::Refusa;
using U_Titulo_Pagar_Detalhe::Texto;

platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Ocorrencia> F_Titulo_Pagar_Detalhe_Ocorrencia;

namespace {

// RecarregaTitulo hands this row to the record through TakeStoredRow, so a column added to the
// title's own query has to be considered here too. TRUNC(SYSDATE) asks for the value as of today
// on the server, without the time. The join to ESPECIE_TITULO is an inner one: a title without a
// matching kind returns no row, and the reload then leaves the record as it was.
const std::vector<std::string> kTituloRelido = {
    "SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_OBJETO_CUSTO, T.CODIGO_EMPENHO, T.CODIGO_FORNECEDOR,",
    "       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.VALOR, T.NUMERO_TITULO, T.MULTA,",
    "       T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, T.DATA_BAIXA, T.VALOR_PAGO, T.SEQUENCIAL_ESPECIE_TITULO,",
    "       T.ORIGEM, T.JUSTIFICATIVA, T.USUARIO_BAIXA, T.ABATIMENTO, T.DESPESAS, T.CODIGO_EMPRESA, T.CODIGO_INDICE,",
    "       T.NUMERO_TITULO_BANCO, T.CODIGO_TIPO_BAIXA, T.NUMERO_RECNO_DATAFLEX, T.CODIGO_USUARIO, T.CODIGO_BANCO,",
    "       T.DESCONTO_DIARIO, T.SEQUENCIAL_NOTA_ENTRADA, T.JUROS_MULTA, T.JUROS_MORA, T.FINALIDADE_CHEQUE,",
    "       T.OBSERVACAO, T.FINALIDADE_TITULO, T.CODIGO_REPRESENTANTE, T.CODIGO_CLIENTE, T.PEDIDO_CHEQUE,",
    "       T.CODIGO_BANCO_FORNECEDOR, T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR,",
    "       T.CONTA_CORRENTE_FORNECEDOR, T.DIGITO_CONTA_FORNECEDOR, T.NOSSO_NUMERO, T.ANO_NOSSO_NUMERO,",
    "       T.STATUS_PAGFOR, T.DATA_BAIXA_PAGFOR, T.CARTEIRA, T.VALOR_DOCUMENTO, T.FATOR_VENCIMENTO,",
    "       T.MODALIDADE_PAGAMENTO, T.CAMPO_LIVRE, T.FINALIDADE_DOC, T.DIGITO_CODIGO_BARRA, T.TIPO_DOCUMENTO,",
    "       T.USUARIO_APROVACAO_PAGTO, T.DATA_APROVACAO_PAGTO, T.INSTRUCAO, T.ID_CONTRATO, T.VALOR_JUROS,",
    "       T.SITUACAO_APROVACAO, T.DOCUMENTO, T.USUARIO_CRIACAO, T.CODIGO_EMPRESA_LOCAL, T.TIPO_CONTA,",
    "       T.USUARIO_REDIRECIONAMENTO, T.DATA_INTEGRACAO, T.DATA_ENVIO, T.DATA_CRIACAO, T.RAZAO_SOCIAL_FAVORECIDO,",
    "       T.TIPO_PESSOA_FAVORECIDO, T.CNPJ_CPF_FAVORECIDO, T.VALOR_CARTEIRA, T.EXCLUIR_FLUXO_CAIXA,",
    "       T.DATA_REDIRECIONAMENTO, T.TAXA_BOLETO, T.TIPO_DESCONTO, T.DATA_FECHAMENTO_CAMBIO,",
    "       T.VALOR_FECHAMENTO_CAMBIO, T.COMPRA_GADO_APROVADA, T.ID_INTEGRACAO_CONTABIL, T.ID_BOLETIM_OCORRENCIA_DEV,",
    "       T.ID_BOLETIM_OCORRENCIA_GNRE, T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.CODIGO_FAVORECIDO, T.ID_CTE_VIAGEM,",
    "       T.TITULO_ICMS_FRETE, T.ID_ADIANTAMENTO_FORNECEDOR, T.PAGAMENTO_ANTECIPADO_LIBERADO, T.SEQUENCIAL_ROMANEIO,",
    "       T.OBSERVACAO_PAGFOR, E.CODIGO_ESPECIE,",
    "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_LIQUIDO,",
    "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO",
    "  FROM TALVO_FIN.TITULO_PAGAR T",
    "  JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"};

// An occurrence kind with the user's permission on it.
const std::vector<std::string> kTipoOcorrencia = {
    "SELECT O.DESCRICAO, O.TIPO_COMPLEMENTO, O.CAMPO_MODIFICACAO, O.COMPLEMENTO TEM_COMPLEMENTO,",
    "       TALVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.ID_OCORRENCIA_PAGAR) PERMISSAO",
    "  FROM TALVO_FIN.OCORRENCIA_PAGAR O WHERE O.ID_OCORRENCIA_PAGAR = :ID"};

// The purchase-invoice header form is open: a title it opened keeps its header editable.
bool NotaEntradaAberta()
{
    // The test is on the exact form name, so renaming that form changes whether BloqueiaCabecalho
    // locks the header. With no forms open the result is false.
    const auto& forms = App().Forms();
    return std::any_of(forms.begin(), forms.end(),
                       [](const Form* f) { return f->Name() == "F_Nota_Entrada_Detalhe_Novo"; });
}

// The trimmed name is both stored in USUARIO and compared with FUNCIONARIO.USERNAME, where
// surrounding spaces would prevent a match.
std::string UsuarioBanco() { return platform::text::Trim(U_TALVO::UsuarioAtual()); }

}

// Builds the tab and ties its rules to the query itself rather than to the buttons. Defaults,
// permission checks and the order of deletion therefore hold as well when F_Ocorrencia works on
// the same query. ReabreOcorrencias opens it later.
void TF_Titulo_Pagar_Detalhe::CriaOcorrencias()
{
    TabSheet5 = new TabSheet(this, "TabSheet5", PageControl1);
    TabSheet5->Caption = "Ocorrências";
    DBGrid4 = new DBGrid(this, "DBGrid4", TabSheet5);
    Posiciona(DBGrid4, 4, 4, 860, 290);
    DBGrid4->ReadOnly = true;
    DBGrid4->SetDataSource(&DS_HistoricoOcorrencia);
    // The order matters: DBGrid4CellClick recognises "Descrição" by its position, 4 counted from
    // 0. A column put before it means changing that number.
    DBGrid4->Columns = {{"ID_HISTORICO_OCORRENCIA", "Id", 60},
                        {"DATA", "Data", 80},
                        {"USUARIO", "Usuário", 90},
                        {"ID_OCORRENCIA_PAGAR", "Ocorrência", 70},
                        {"DESCRICAO_OCORRENCIA", "Descrição", 200},
                        {"COMPLEMENTO", "Complemento", 140},
                        {"OBSERVACAO_MOSTRAR", "Observação", 220}};
    DBGrid4->OnCellClick = [this](Component* s) { DBGrid4CellClick(s); };
    b_add_ocorrencia = new SpeedButton(this, "b_add_ocorrencia", TabSheet5);
    b_add_ocorrencia->Caption = "Adiciona";
    Posiciona(b_add_ocorrencia, 4, 300, 90, 24);
    b_add_ocorrencia->OnClick = [this](Component* s) { b_add_ocorrenciaClick(s); };
    b_del_ocorrencia = new SpeedButton(this, "b_del_ocorrencia", TabSheet5);
    b_del_ocorrencia->Caption = "Exclui";
    Posiciona(b_del_ocorrencia, 98, 300, 90, 24);
    b_del_ocorrencia->OnClick = [this](Component* s) { b_del_ocorrenciaClick(s); };
    auto* menu = new PopupMenu(this, "PopupMenu_Ocorrencia");
    C_DetailGrid2::CriaItemMenu(*this, *menu, "Adiciona2", "Adiciona", "Ins")->OnClick = [this](Component* s) {
        Adiciona2Click(s);
    };
    C_DetailGrid2::CriaItemMenu(*this, *menu, "Exclui2", "Exclui", "Ctrl+Del")->OnClick = [this](Component* s) {
        Exclui2Click(s);
    };
    DBGrid4->Popup = menu;
    // The columns taken from OCORRENCIA_PAGAR and OCORRENCIA_LOGISTICA are for display and checks;
    // the insert and update statements below leave them out. That is why DBEdit1Exit can write
    // DESCRICAO_OCORRENCIA into the row without it being stored. The left join keeps occurrences
    // that logistics did not create, with a null ID_OCORRENCIA_LOGISTICA.
    Q_HistoricoOcorrencia.SQL().AddStrings(
        {"SELECT H.*, O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO,",
         "       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA",
         "  FROM TALVO_FIN.HISTORICO_OCORRENCIA H",
         "  JOIN TALVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR",
         "  LEFT JOIN TALVO_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA",
         " WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
         " ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR"});
    // The query joins several tables, so changes are held in the cache and written through the
    // three statements of the update object, which touch HISTORICO_OCORRENCIA alone.
    Q_HistoricoOcorrencia.SetCachedUpdates(true);
    auto& upd = Upd_HistoricoOcorrencia;
    upd.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR,",
         "  SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)",
         "VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO,",
         "  :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)"});
    // DATA_CRIACAO is deliberately absent from the changed columns: it stays as set on insert, and
    // Q_HistoricoOcorrenciaBeforeDelete uses it to tell which occurrence came last. The OLD_
    // parameter finds the row by its key as it was read.
    upd.ModifySQL.AddStrings(
        {"UPDATE TALVO_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR,",
         "  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO,",
         "  COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO",
         " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA"});
    upd.DeleteSQL.Add(
        "DELETE FROM TALVO_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
    Q_HistoricoOcorrencia.UpdateObject = &upd;
    Q_HistoricoOcorrencia.AfterInsert = [this](Dataset& d) { Q_HistoricoOcorrenciaAfterInsert(d); };
    Q_HistoricoOcorrencia.BeforePost = [this](Dataset& d) { Q_HistoricoOcorrenciaBeforePost(d); };
    Q_HistoricoOcorrencia.AfterPost = [this](Dataset& d) { Q_HistoricoOcorrenciaAfterPost(d); };
    Q_HistoricoOcorrencia.BeforeDelete = [this](Dataset& d) { Q_HistoricoOcorrenciaBeforeDelete(d); };
}

// The query has no before-open handler, so the key is set here, after the close and before the
// open. The title must already have its key, which is why b_add_ocorrenciaClick saves a new title
// first.
void TF_Titulo_Pagar_Detalhe::ReabreOcorrencias()
{
    Q_HistoricoOcorrencia.Close();
    Q_HistoricoOcorrencia.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_HistoricoOcorrencia.Open();
}

void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick(Component*)
{
    // A new title must be stored before an occurrence can refer to it. Pending changes to an open
    // title are saved as well, because RecarregaTitulo later replaces the record with the stored
    // row and they would be lost. A title being edited that already has a DATA_BAIXA is not saved
    // here.
    if (Inserindo() || (Editando() && Titulo().FieldByName("DATA_BAIXA").IsNull()))
        SalvaTitulo();
    if (!Q_HistoricoOcorrencia.Active())
        ReabreOcorrencias();
    // The dialog inserts into this same query, which fires the insert and post handlers below.
    F_Ocorrencia->NovoRegistro(Q_HistoricoOcorrencia);
    // Some occurrence kinds update the title itself, so the record is read again before the
    // history is reopened. The reload also locks the header.
    RecarregaTitulo();
    ReabreOcorrencias();
}

// The grid's menu acts as the buttons while they are enabled.
void TF_Titulo_Pagar_Detalhe::Adiciona2Click(Component*)
{
    if (b_add_ocorrencia->Enabled)
        b_add_ocorrencia->Click();
}

void TF_Titulo_Pagar_Detalhe::Exclui2Click(Component*)
{
    if (b_del_ocorrencia->Enabled)
        b_del_ocorrencia->Click();
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterInsert(Dataset& DataSet)
{
    // The server's clock is read once, so DATA and DATA_CRIACAO agree even around midnight. At
    // 14:30 on 5 March, DATA holds 5 March and DATA_CRIACAO keeps the time too.
    const platform::text::DateTime agora = U_TALVO::DataHoraServidor();
    // The key is taken from the sequence at insert, not at post, so a cancelled insert leaves a
    // gap in the numbers.
    DataSet.FieldByName("ID_HISTORICO_OCORRENCIA")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_HISTORICO_OCORRENCIA"));
    DataSet.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    DataSet.FieldByName("USUARIO").SetAsString(UsuarioBanco());
    DataSet.FieldByName("DATA").SetValue(Variant(platform::text::DateOf(agora)));
    DataSet.FieldByName("DATA_CRIACAO").SetValue(Variant(agora));
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforePost(Dataset& DataSet)
{
    // Returns the user to the occurrence code after a refusal. It must run before Abort, since
    // nothing after that call is reached.
    const auto foca = [this] {
        if (F_Ocorrencia->DBEdit1->CanFocus())
            F_Ocorrencia->DBEdit1->SetFocus();
    };
    // DBEdit1Exit makes the same permission check when the code field is left; here it is made
    // again at the post, whichever way the row got its code. The kind is read afresh, so a
    // permission changed in the meantime counts.
    Query tipo(nullptr, "Q_Ocorrencia", "Data_Base");
    tipo.SQL().SetStrings(kTipoOcorrencia);
    tipo.ParamByName("ID").SetValue(DataSet.FieldByName("ID_OCORRENCIA_PAGAR").AsVariant());
    tipo.Open();
    if (!tipo.IsEmpty() && Num(tipo.FieldByName("PERMISSAO").AsVariant()) == 0) {
        MessageDlg(U_Titulo_Pagar_Detalhe_Ocorrencia::SemPermissao(UsuarioBanco(), tipo.FieldByName("DESCRICAO").AsString()),
                   MsgDlgType::Error, mbOK);
        foca();
        platform::db::Abort();
    }
    // Kinds that take no complement pass this test because DBEdit1Exit puts "." into the field for
    // them.
    if (DataSet.FieldByName("COMPLEMENTO").AsString().empty()) {
        MessageDlg("Por Favor informe o Complemento!", MsgDlgType::Warning, mbOK);
        foca();
        platform::db::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterPost(Dataset&)
{
    // The log is built from the title the occurrence belongs to, not from the occurrence row.
    Lista.Log_Talvo = U_Titulo_Pagar::LogAlteracao(Titulo());
}

// The observation of the clicked row's "Descrição" cell, in a window of its own.
void TF_Titulo_Pagar_Detalhe::DBGrid4CellClick(Component*)
{
    // Position 4 is "Descrição" in the column list of CriaOcorrencias. A closed or empty history
    // has no row to read, so the click does nothing.
    if (DBGrid4->SelectedIndex() != 4 || !Q_HistoricoOcorrencia.Active() || Q_HistoricoOcorrencia.IsEmpty())
        return;
    // This is the shortened column of the query, so the window shows at most the first 250
    // characters of the observation.
    const std::string observacao = Q_HistoricoOcorrencia.FieldByName("OBSERVACAO_MOSTRAR").AsString();
    if (observacao.empty())
        return;
    auto janela = std::make_unique<TF_Titulo_Pagar_Ocorrencia>(this);
    janela->mObservacao->SetText(observacao);
    janela->ShowModal();
    // The state is tested first so that an insert or edit already under way is left alone.
    if (Q_HistoricoOcorrencia.State() == platform::db::DatasetState::Browse)
        Q_HistoricoOcorrencia.Edit();
}

// The checks run in a fixed order: the employee's right to delete, the right on this kind, then
// the logistics link. No return follows a call to Refusa, so the deletion depends on that call not
// coming back. The rule on the order of deletion is checked later, by the query's before-delete
// handler.
void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick(Component*)
{
    if (Q_HistoricoOcorrencia.IsEmpty())
        return;
    Query permissao(nullptr, "Q_PermissaoOcorrencia", "Data_Base");
    // One query answers two questions: the employee's general right to delete and the user's right
    // on this kind of occurrence. The FROM is on the employee, so a user name without an employee
    // row returns nothing and is refused by the next test.
    permissao.SQL().AddStrings({"SELECT F.PERMITE_EXCLUIR_OCORRENCIA,",
                                "       TALVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:ID_OCORRENCIA_PAGAR) PERMISSAO",
                                "  FROM TALVO_RH.FUNCIONARIO F WHERE F.USERNAME = :USUARIO"});
    permissao.ParamByName("ID_OCORRENCIA_PAGAR")
        .SetValue(Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_PAGAR").AsVariant());
    permissao.ParamByName("USUARIO").SetAsString(UsuarioBanco());
    permissao.Open();
    if (permissao.IsEmpty() || Num(permissao.FieldByName("PERMITE_EXCLUIR_OCORRENCIA").AsVariant()) == 0)
        Refusa("Usuário não possui permissão para excluir a Ocorrência !", MsgDlgType::Information);
    if (Num(permissao.FieldByName("PERMISSAO").AsVariant()) == 0)
        Refusa("Operação não permitida! Usuário: \"" + UsuarioBanco() +
                   "\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!",
               MsgDlgType::Error);
    Query& titulo = Titulo();
    // Pending changes are saved because RecarregaTitulo below overwrites the record. This happens
    // before the logistics check, so the title stays saved even if that check refuses the
    // deletion.
    if (titulo.FieldByName("DATA_BAIXA").IsNull() && titulo.State() == platform::db::DatasetState::Edit)
        SalvaTitulo();
    // The value comes from the left join in the history query; a number above 0 means the
    // occurrence belongs to a logistics one and has to be deleted from there.
    const double logistica = Num(Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_LOGISTICA").AsVariant());
    if (logistica > 0)
        Refusa("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (" +
                   Texto(Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_LOGISTICA").AsVariant()) +
                   "). Por favor, efetue a exclusão pela tela de Ocorrência de Logística.",
               MsgDlgType::Information);
    // With this setting at 1 the row is deleted straight from the query, without the dialog. The
    // before-delete handler is attached to the query, so its rules apply on this path as well.
    if (Lista.utiliza_devolucao == 1)
        Q_HistoricoOcorrencia.Delete();
    else
        F_Ocorrencia->ExcluiRegistro(Q_HistoricoOcorrencia);
    RecarregaTitulo();
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete(Dataset& DataSet)
{
    if (!DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull() && DataSet.FieldByName("ORIGEM").AsString() == "A" &&
        DataSet.FieldByName("OBSERVACAO").AsString().substr(0, 5) == "(CVF)")
        Refusa("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias "
               "Fixo. Por favor verifique.",
               MsgDlgType::Error);
    // Kinds that do not update the title carry no order of their own and may be deleted at any
    // time; only those with ATUALIZA_TITULO at 1 go on to the next test.
    const Variant atualiza = U_TALVO::PrimeiroValor(
        {"SELECT ATUALIZA_TITULO FROM TALVO_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :ID"},
        {{"ID", DataSet.FieldByName("ID_OCORRENCIA_PAGAR").AsVariant()}});
    if (Num(atualiza) != 1)
        return;
    // Finds the latest creation time among this title's occurrences that update it. With two such
    // occurrences at 10:00 and 10:05 and an ordinary one at 10:10, the one from 10:05 can be
    // deleted and the one from 10:00 is refused until then.
    const Variant ultima = U_TALVO::PrimeiroValor(
        {"SELECT MAX(H.DATA_CRIACAO) FROM TALVO_FIN.HISTORICO_OCORRENCIA H",
         "  JOIN TALVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR",
         " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.ATUALIZA_TITULO = 1"},
        {{"CHAVE", DataSet.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()}});
    // A null means no stored occurrence of that sort was found, and that is refused too. Rows with
    // the same creation time as the latest one all pass.
    if (ultima.IsNull() || ultima.AsDateTime() != DataSet.FieldByName("DATA_CRIACAO").AsDateTime())
        Refusa("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
               "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
               "excluída.",
               MsgDlgType::Error);
}

// The title as stored becomes the record's unchanged state, nothing written; the record is put back
// in edit before the header is locked, so that the edit's own rules do not unlock it.
void TF_Titulo_Pagar_Detalhe::RecarregaTitulo()
{
    // The costs are reopened and the header locked on both ways out, so a failed reload does not
    // leave the header open for editing. The error is passed on afterwards.
    try {
        Query relido(nullptr, "Q_TituloRelido", "Data_Base");
        relido.SQL().SetStrings(kTituloRelido);
        relido.ParamByName("CHAVE").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
        relido.Open();
        // Without a stored row the record keeps its current values instead of being emptied.
        if (!relido.IsEmpty())
            Titulo().TakeStoredRow(relido);
        // The state is checked first because the record may already be in edit, for example when
        // the title was not saved beforehand.
        if (Titulo().State() == platform::db::DatasetState::Browse)
            Titulo().Edit();
    } catch (...) {
        ReabreCusto();
        BloqueiaCabecalho();
        throw;
    }
    ReabreCusto();
    BloqueiaCabecalho();
}

void TF_Titulo_Pagar_Detalhe::BloqueiaCabecalho()
{
    // While the invoice form is open nothing below runs, so the invoice tab stays visible along
    // with the editable header.
    if (NotaEntradaAberta())
        return;
    // The list type is spelled out because the controls are of different classes and the braces
    // alone would not give a common type. A new header field must be added here to be locked with
    // the others.
    for (Control* c : std::initializer_list<Control*>{RG_Origem, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1,
                                                      DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2,
                                                      b_Fornecedor})
        c->Enabled = false;
    Label32->Visible = false;
    // The tab is created by CriaNotaEntrada, which must have run before any reload of the title.
    TabSheet6->TabVisible = false;
}

namespace U_Titulo_Pagar_Detalhe_Ocorrencia {

// Shared by the check at the post and the one on leaving the code field, so both refuse with the
// same words.
std::string SemPermissao(const std::string& Usuario, const std::string& Descricao)
{
    return "Operação não permitida! Usuário: \"" + Usuario + "\", não tem permissão na oocorrencia a pagar: \"" +
           Descricao + "\".  Por favor, verifique!";
}

}

// The dialog has no query of its own: its fields are bound to the record form's history source, so
// it edits the row the tab shows. The record form is kept by reference and must outlive the
// dialog. With an owner, FreeName supplies the component name; without one the fixed name is used.
TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(Component* AOwner, TF_Titulo_Pagar_Detalhe& ATitulo)
    : TF_DetailGrid2(AOwner, AOwner ? AOwner->FreeName("F_Titulo_Pagar_Detalhe_Ocorrencia") : "F_Titulo_Pagar_Detalhe_Ocorrencia"), Titulo(ATitulo)
{
    Caption = "Detalhes Ocorrências";
    Width = 560;
    Height = 330;
    auto* ds = &Titulo.DS_HistoricoOcorrencia;
    // The label sits 3 below the top given for its field, so one number per line places both: 68
    // puts the field at 68 and its label at 71.
    auto rotulo = [this](const char* nome, const char* legenda, int t) {
        auto* r = new Label(this, nome, this);
        r->Caption = legenda;
        Posiciona(r, 8, t + 3, 100, 13);
    };
    auto campo = [this, ds](const char* nome, const char* coluna, int t, int w) {
        auto* e = new DBEdit(this, nome, this);
        e->SetDataSource(ds);
        e->SetDataField(coluna);
        Posiciona(e, 110, t, w, 21);
        return e;
    };
    rotulo("Label1", "Data", 40);
    DBDateEdit1 = campo("DBDateEdit1", "DATA", 40, 90);
    rotulo("Label2", "Ocorrência", 68);
    DBEdit1 = campo("DBEdit1", "ID_OCORRENCIA_PAGAR", 68, 70);
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    b_ocorrencia = new SpeedButton(this, "b_ocorrencia", this);
    b_ocorrencia->Caption = "...";
    Posiciona(b_ocorrencia, 182, 67, 23, 22);
    b_ocorrencia->OnClick = [this](Component* s) { b_ocorrenciaClick(s); };
    // F3 acts as the search button and respects its enabled state.
    DBEdit1->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && b_ocorrencia->Enabled)
            b_ocorrencia->Click();
    };
    DBText1 = new DBText(this, "DBText1", this);
    DBText1->SetDataSource(ds);
    DBText1->SetDataField("DESCRICAO_OCORRENCIA");
    Posiciona(DBText1, 212, 71, 320, 13);
    rotulo("Label3", "Complemento", 96);
    // This field is not bound to the row, unlike its neighbours, because its mask and content
    // depend on the chosen kind. edtComplementoChange and PoeComplemento carry its text into
    // COMPLEMENTO.
    edtComplemento = new MaskEdit(this, "edtComplemento", this);
    Posiciona(edtComplemento, 110, 96, 200, 21);
    edtComplemento->OnChange = [this](Component* s) { edtComplementoChange(s); };
    rotulo("Label4", "Observação", 124);
    DBMemo1 = new DBMemo(this, "DBMemo1", this);
    DBMemo1->SetDataSource(ds);
    DBMemo1->SetDataField("OBSERVACAO");
    Posiciona(DBMemo1, 110, 124, 420, 120);
    FirstTabField = DBDateEdit1;
}

// The components are destroyed here, while this class's own members still exist; by the time the
// base destructor runs they are gone.
TF_Titulo_Pagar_Detalhe_Ocorrencia::~TF_Titulo_Pagar_Detalhe_Ocorrencia() { DestroyComponents(); }

// The single way to the row being edited; it is the tab's own query, so its state and position are
// shared with the grid.
Query& TF_Titulo_Pagar_Detalhe_Ocorrencia::Linha() { return Titulo.Q_HistoricoOcorrencia; }

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(Component* Sender)
{
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow(Sender);
    Query& linha = Linha();
    // A field can be written only while the row is being inserted or edited. An existing
    // occurrence opened for editing therefore also takes today's server date.
    if (linha.State() == platform::db::DatasetState::Insert || linha.State() == platform::db::DatasetState::Edit)
        linha.FieldByName("DATA").SetValue(Variant(platform::text::DateOf(U_TALVO::DataHoraServidor())));
    // The date is set by the server's clock just above and cannot be typed over.
    DBDateEdit1->Enabled = false;
    // The mask and text belong to the kind handled last, so both are cleared before the dialog is
    // used again.
    edtComplemento->EditMask.clear();
    edtComplemento->SetText("");
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(Component* Sender)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick(Component*)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    // The search offers just the kinds the user has permission on, so a refusal in DBEdit1Exit
    // concerns a code typed by hand.
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT O.DESCRICAO \"Descrição\", O.ID_OCORRENCIA_PAGAR \"Código\" FROM TALVO_FIN.OCORRENCIA_PAGAR O",
         " WHERE TALVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.ID_OCORRENCIA_PAGAR) = 1",
         "   AND O.DESCRICAO LIKE :wordsearch",
         " ORDER BY O.DESCRICAO"},
        2, true);
    // A null means nothing was chosen; the row is then neither changed nor put into edit.
    if (escolhido.IsNull())
        return;
    Query& linha = Linha();
    if (linha.State() == platform::db::DatasetState::Browse)
        linha.Edit();
    linha.FieldByName("ID_OCORRENCIA_PAGAR").SetValue(escolhido);
    // Setting the field from code does not leave the control, so the exit handler is called
    // directly to fill in the description and prepare the complement.
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::Complemento(bool Aberto, TColor Cor)
{
    edtComplemento->Enabled = Aberto;
    edtComplemento->Color = Cor;
}

// The control is not bound to the row, so both are written. The row must be in insert or edit,
// which DBEdit1Exit makes sure of before calling this.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::PoeComplemento(const std::string& Texto)
{
    edtComplemento->SetText(Texto);
    Linha().FieldByName("COMPLEMENTO").SetAsString(Texto);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(Component*)
{
    Query& linha = Linha();
    // A row that is only being looked at cannot take the values set below, and passing through the
    // field must not change it.
    if (linha.State() == platform::db::DatasetState::Browse)
        return;
    Query tipo(nullptr, "Q_Ocorrencia", "Data_Base");
    tipo.SQL().SetStrings(kTipoOcorrencia);
    tipo.ParamByName("ID").SetValue(linha.FieldByName("ID_OCORRENCIA_PAGAR").AsVariant());
    tipo.Open();
    // Written before the test for an unknown code, so a wrong code clears the description left by
    // the previous one.
    linha.FieldByName("DESCRICAO_OCORRENCIA").SetAsString(tipo.IsEmpty() ? "" : tipo.FieldByName("DESCRICAO").AsString());
    if (tipo.IsEmpty())
        return;
    linha.FieldByName("COMPLEMENTO").EditMask.clear();
    // The search hides kinds without permission, but a typed code can still name one. Focus goes
    // back before Abort, which ends the handler.
    if (Num(tipo.FieldByName("PERMISSAO").AsVariant()) == 0) {
        MessageDlg(U_Titulo_Pagar_Detalhe_Ocorrencia::SemPermissao(UsuarioBanco(), tipo.FieldByName("DESCRICAO").AsString()),
                   MsgDlgType::Error, mbOK);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        platform::db::Abort();
    }
    if (Num(tipo.FieldByName("TEM_COMPLEMENTO").AsVariant()) != 1) {
        // The "." stands for "no complement" and satisfies the test in
        // Q_HistoricoOcorrenciaBeforePost, which refuses an empty one. The field is then closed to
        // typing.
        PoeComplemento(".");
        Complemento(false, clMenu);
        return;
    }
    // The field is opened first, undoing what an earlier kind may have closed; the cases below
    // then restrict it again where needed.
    Complemento(true);
    // TIPO_COMPLEMENTO chooses how the complement is entered, and within "C" the field to be
    // modified chooses the starting text. For a title number 4521, the kind with "U" starts with
    // 4521 in the field, still open to change; "R" does the same with the bank's number. Any other
    // field except "G" leaves the text as it was.
    const std::string tipoComplemento = tipo.FieldByName("TIPO_COMPLEMENTO").AsString();
    const std::string campo = tipo.FieldByName("CAMPO_MODIFICACAO").AsString();
    if (tipoComplemento == "D") {
        edtComplemento->EditMask = "!99/99/0000;0;";
        // A new mask drops the text that does not fit it, as the masked field does.
        edtComplemento->SetText("");
    } else if (tipoComplemento == "C") {
        edtComplemento->EditMask.clear();
        if (campo == "U")
            PoeComplemento(Titulo.TituloAtual().FieldByName("NUMERO_TITULO").AsString());
        else if (campo == "R")
            PoeComplemento(Titulo.TituloAtual().FieldByName("NUMERO_TITULO_BANCO").AsString());
        else if (campo == "G") {
            PoeComplemento(".");
            Complemento(false, clSilver);
        }
    } else if (tipoComplemento == "V") {
        // The complement is filled with "." to pass the post check. The field is disabled
        // directly, so it keeps the colour of an open field, unlike the case for "G".
        PoeComplemento(".");
        edtComplemento->Enabled = false;
    }
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::edtComplementoChange(Component*)
{
    Query& linha = Linha();
    // Clearing the text in FormShow can happen while the row is only being viewed; without this
    // test that would try to write to it.
    if (linha.State() != platform::db::DatasetState::Browse)
        linha.FieldByName("COMPLEMENTO").SetAsString(edtComplemento->Text());
}

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(Component* AOwner)
    : TF_Single_Form5(AOwner, "F_Titulo_Pagar_Ocorrencia")
{
    Caption = "Observação";
    Width = 480;
    Height = 300;
    mObservacao = new Memo(this, "mObservacao", this);
    Posiciona(mObservacao, 4, 36, 460, 220);
    mObservacao->ReadOnly = true;
    // The memo starts empty; DBGrid4CellClick puts the observation in before showing the window.
    mObservacao->SetLines({});
}
