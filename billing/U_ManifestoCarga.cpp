/*
 * Lists the cargo manifests of one company, opens the detail window to add, change or delete them,
 * and prints them on a line printer. A manifest's SITUACAO steers the window: 'G' is generated,
 * 'I' printed and 'C' cancelled, and the buttons follow the current row. Printing, cancelling and
 * releasing write SITUACAO straight to the table, so each ends in Atualizar, which reads the list
 * again. The report functions stand apart from the window and get the printer, the query and the
 * closing step as arguments.
 */
#include "billing/U_ManifestoCarga.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Fretes_CTRC.h"
#include "billing/U_ManifestoCargaDetalhe.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::FormatFloat;
using platform::text::Variant;
namespace pr = platform::print;

ComponentRef<TF_ManifestoCarga> F_ManifestoCarga;

namespace U_ManifestoCarga {

// Gives one row for each invoice of the manifests tied to a freight bill, in invoice order. The
// inner joins drop a manifest without items, and a null bill matches nothing; in both cases
// ImprimeRelatorio gets an empty set and prints no page.
std::vector<std::string> SQL_Relatorio()
{
    return {"SELECT F.NUMERO_CTRC, 'U' SERIE_CONHECIMENTO, N.NOTA_SAIDA, N.SERIE SERIE_NOTA, N.VALOR_TOTAL, F.PLACA,",
            "       M.NUMERO_MANIFESTO, M.ID_MANIFESTO_CARGA, M.OBSERVACAO, C.RAZAO_SOCIAL CLIENTE,",
            "       E.RAZAO_SOCIAL EMPRESA, E.CIDADE CIDADE_EMPRESA",
            "  FROM TALVO_PEC.MANIFESTO_CARGA M",
            "  JOIN TALVO_PEC.FRETE_CTRC F ON F.ID_FRETE_CTRC = M.ID_FRETE_CTRC",
            "  JOIN TALVO_PEC.ITEM_MANIFESTO_CARGA I ON I.ID_MANIFESTO_CARGA = M.ID_MANIFESTO_CARGA",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
            "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
            "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
            " WHERE M.ID_FRETE_CTRC = :ID_FRETE_CTRC",
            " ORDER BY N.NOTA_SAIDA"};
}

namespace {

std::string Texto(const Dataset& D, const char* Campo) { return D.FieldByName(Campo).AsString(); }

// The date of the printout: day, "DE", month in capitals, "DE", year, at the given columns.
void Data(pr::TRDprint& P, int Linha, const int (&Colunas)[5])
{
    const auto hoje = U_TALVO::DecodificaDataHora(platform::text::Now());
    const pr::StyleSet c17 = pr::comp17;
    P.ImpF(Linha, Colunas[0], FormatFloat("00", hoje.Dia), c17);
    P.ImpF(Linha, Colunas[1], "DE", c17);
    P.ImpF(Linha, Colunas[2], platform::text::UpperCase(U_TALVO::MesExtenso(hoje.Mes)), c17);
    P.ImpF(Linha, Colunas[3], "DE", c17);
    P.ImpF(Linha, Colunas[4], FormatFloat("0000", hoje.Ano), c17);
}

// The layout counts its lines from 0; the print component from 1.
void Cabecalho(pr::TRDprint& P, const Dataset& R)
{
    const pr::StyleSet c17 = pr::comp17;
    P.ImpF(1, 1, " ", c17);
    P.ImpF(2, 1, " ", pr::comp12);
    P.ImpF(4, 60, "PLACA:", c17);
    P.ImpF(4, 68, Texto(R, "PLACA"), c17);
    P.ImpF(5, 123, Texto(R, "CIDADE_EMPRESA"), c17);
    P.ImpF(5, 151, FormatFloat("000000", R.FieldByName("NUMERO_MANIFESTO").AsFloat()), pr::comp12);
    Data(P, 6, {122, 125, 128, 141, 144});
}

// The note comes from the row current at the call, which is why ImprimeRelatorio moves back to the
// page's last item first. The city is passed in, unlike the header's, which comes from the row.
void Rodape(pr::TRDprint& P, const Dataset& R, const std::string& CidadeEmpresa)
{
    const pr::StyleSet c17 = pr::comp17;
    P.ImpF(46, 2, Texto(R, "OBSERVACAO"), c17);
    P.ImpF(46, 114, CidadeEmpresa, c17);
    P.ImpF(46, 131, " / ", c17);
    Data(P, 46, {134, 137, 140, 150, 153});
}

void Detalhe(pr::TRDprint& P, const Dataset& R, int Linha)
{
    const pr::StyleSet c17 = pr::comp17;
    const std::string valor = FormatFloat("0.00", R.FieldByName("VALOR_TOTAL").AsFloat());
    P.ImpF(Linha + 1, 2, FormatFloat("0", R.FieldByName("NUMERO_CTRC").AsFloat()), c17);
    P.ImpF(Linha + 1, 17, Texto(R, "SERIE_CONHECIMENTO"), c17);
    P.ImpF(Linha + 1, 25, FormatFloat("0", R.FieldByName("NOTA_SAIDA").AsFloat()), c17);
    P.ImpF(Linha + 1, 39, Texto(R, "SERIE_NOTA"), c17);
    // Aligns the amount to the right by starting it its own length before column 58: "1234.50" has
    // 7 characters, so it starts at column 51 and ends at 57.
    P.ImpF(Linha + 1, 58 - static_cast<int>(valor.size()), valor, c17);
    P.ImpF(Linha + 1, 65, Texto(R, "EMPRESA"), c17);
    P.ImpF(Linha + 1, 115, Texto(R, "CLIENTE"), c17);
}

}

void ImprimeRelatorio(pr::TRDprint& P, Dataset& R, const std::string& CidadeEmpresa)
{
    if (R.IsEmpty())
        return;
    int linha = 9;
    bool cabecalho = true;
    R.First();
    while (!R.Eof()) {
        if (cabecalho) {
            Cabecalho(P, R);
            linha = 9;
            cabecalho = false;
        }
        Detalhe(P, R, linha);
        ++linha;
        // Taken before moving on, but acted on only when another row follows: 33 items fill one
        // page and stop there, while a 34th opens a second page.
        const bool fimPagina = linha > 41;
        R.Next();
        if (R.Eof()) {
            // Past the end there is no item to read, so the last one is made current again for the
            // footer.
            R.Last();
            Rodape(P, R, CidadeEmpresa);
            break;
        }
        if (fimPagina) {
            // Steps back to the last item printed so that the footer belongs to this page, then
            // forward again so that no item is skipped or repeated.
            R.Prior();
            Rodape(P, R, CidadeEmpresa);
            R.Next();
            P.Novapagina();
            cabecalho = true;
        }
    }
}

// Runs Conclui once whether the report succeeds or throws, and passes the error on afterwards. The
// caller relies on this to close its print job.
void ImprimeRelatorioFrete(pr::TRDprint& P, platform::db::Query& Relatorio, const Variant& IdFrete,
                           const std::string& CidadeEmpresa, const std::function<void()>& Conclui)
{
    try {
        // Also ends a run that failed halfway, since the error path leaves the query open.
        Relatorio.Close();
        Relatorio.ParamByName("ID_FRETE_CTRC").SetValue(IdFrete);
        Relatorio.Open();
        ImprimeRelatorio(P, Relatorio, CidadeEmpresa);
        Relatorio.Close();
    } catch (...) {
        Conclui();
        throw;
    }
    // Stands outside the try block, because an error thrown by Conclui itself would otherwise run
    // it a second time.
    Conclui();
}

}

TF_ManifestoCarga::TF_ManifestoCarga(Component* AOwner, std::string AName)
    : TF_EntryGrid2(AOwner, std::move(AName)), RDprint(U_Preview::PrintUiPadrao())
{
    Caption = "Emissão de Manifesto Carga ";
    // The outer joins keep a manifest in the list when it has no freight bill. The three SITUACAO
    // parameters are filled by Atualizar from the check boxes.
    Q_ManifestoCarga.SQL().AddStrings(
        {"SELECT M.ID_MANIFESTO_CARGA, M.NUMERO_MANIFESTO, M.DATA_EMISSAO, M.SITUACAO, M.USUARIO_EMISSAO,",
         "       M.USUARIO_CANCELAMENTO, M.DATA_CANCELAMENTO, M.MOTIVO_CANCELAMENTO, M.USUARIO_REEMISSAO, M.OBSERVACAO,",
         "       M.ID_FRETE_CTRC, M.CODIGO_EMPRESA, F.NUMERO_CTRC, F.VALOR_TOTAL, R.NOME REMETENTE, D.NOME DESTINATARIO",
         "  FROM TALVO_PEC.MANIFESTO_CARGA M",
         "  LEFT JOIN TALVO_PEC.FRETE_CTRC F ON F.ID_FRETE_CTRC = M.ID_FRETE_CTRC",
         "  LEFT JOIN TALVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE",
         "  LEFT JOIN TALVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO",
         " WHERE M.CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "   AND M.SITUACAO IN (:Geradas, :Impressos, :Cancelados)",
         " ORDER BY M.NUMERO_MANIFESTO"});
    Q_ManifestoCarga.SetCachedUpdates(true);
    Q_ManifestoCarga.UpdateObject = &Upd_ManifestoCarga;
    // The statements write columns of MANIFESTO_CARGA alone; the bill's number and total and the
    // two names in the list come from joined tables and are never saved from here.
    Upd_ManifestoCarga.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_PEC.MANIFESTO_CARGA (ID_MANIFESTO_CARGA, NUMERO_MANIFESTO, DATA_EMISSAO, SITUACAO,",
         "  USUARIO_EMISSAO, USUARIO_CANCELAMENTO, DATA_CANCELAMENTO, MOTIVO_CANCELAMENTO, USUARIO_REEMISSAO, OBSERVACAO,",
         "  ID_FRETE_CTRC, CODIGO_EMPRESA)",
         "VALUES (:ID_MANIFESTO_CARGA, :NUMERO_MANIFESTO, :DATA_EMISSAO, :SITUACAO, :USUARIO_EMISSAO,",
         "  :USUARIO_CANCELAMENTO, :DATA_CANCELAMENTO, :MOTIVO_CANCELAMENTO, :USUARIO_REEMISSAO, UPPER(:OBSERVACAO),",
         "  :ID_FRETE_CTRC, :CODIGO_EMPRESA)"});
    Upd_ManifestoCarga.ModifySQL.AddStrings(
        {"UPDATE TALVO_PEC.MANIFESTO_CARGA SET NUMERO_MANIFESTO = :NUMERO_MANIFESTO, DATA_EMISSAO = :DATA_EMISSAO,",
         "  SITUACAO = :SITUACAO, USUARIO_EMISSAO = :USUARIO_EMISSAO, USUARIO_CANCELAMENTO = :USUARIO_CANCELAMENTO,",
         "  DATA_CANCELAMENTO = :DATA_CANCELAMENTO, MOTIVO_CANCELAMENTO = :MOTIVO_CANCELAMENTO,",
         "  USUARIO_REEMISSAO = :USUARIO_REEMISSAO, OBSERVACAO = UPPER(:OBSERVACAO), ID_FRETE_CTRC = :ID_FRETE_CTRC,",
         "  CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "WHERE ID_MANIFESTO_CARGA = :OLD_ID_MANIFESTO_CARGA"});
    // The items go first and in the same block as their manifest, so that none is left pointing to
    // a deleted one.
    Upd_ManifestoCarga.DeleteSQL.AddStrings(
        {"BEGIN",
         "  DELETE FROM TALVO_PEC.ITEM_MANIFESTO_CARGA WHERE ID_MANIFESTO_CARGA = :OLD_ID_MANIFESTO_CARGA;",
         "  DELETE FROM TALVO_PEC.MANIFESTO_CARGA WHERE ID_MANIFESTO_CARGA = :OLD_ID_MANIFESTO_CARGA;",
         "END;"});
    Q_ManifestoCarga.AfterOpen = [](Dataset& d) { d.FieldByName("VALOR_TOTAL").DisplayFormat = ",0.00"; };
    Q_ManifestoCarga.AfterScroll = [this](Dataset& d) { Q_ManifestoCargaAfterScroll(d); };
    Q_ManifestoCarga.AfterInsert = [this](Dataset& d) { Q_ManifestoCargaAfterInsert(d); };
    Q_ManifestoCarga.BeforePost = [this](Dataset& d) { Q_ManifestoCargaBeforePost(d); };
    // Lists the companies for which PERMISSAO_EMPRESA returns 1. Company 1 appears as "(01) " and
    // its name, TRIM removing the blank that TO_CHAR keeps for the sign; sorting by this text puts
    // the codes in order.
    Q_Empresa.SQL().AddStrings(
        {"SELECT CODIGO_EMPRESA, '(' || TRIM(TO_CHAR(CODIGO_EMPRESA, '09')) || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL, UF, CIDADE",
         "  FROM TALVO_FIS.EMPRESA WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1", " ORDER BY 2"});
    Q_Cancela.SQL().AddStrings({"UPDATE TALVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE,",
                                "       USUARIO_CANCELAMENTO = :USUARIO WHERE ID_MANIFESTO_CARGA = :ID_MANIFESTO_CARGA"});
    Q_Libera.SQL().AddStrings({"UPDATE TALVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'G' WHERE ID_MANIFESTO_CARGA = :ID_MANIFESTO_CARGA"});
    Q_Imprime.SQL().AddStrings({"UPDATE TALVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'I' WHERE ID_MANIFESTO_CARGA = :ID_MANIFESTO_CARGA"});
    Q_Relatorio.SQL().SetStrings(U_ManifestoCarga::SQL_Relatorio());
    MainTable = &Q_ManifestoCarga;

    B_Novo->OnClick = B_Altera->OnClick = B_Exclui->OnClick = [this](Component* s) { B_AlteraClick(s); };
    // The menu items pass the matching button and not themselves, because B_AlteraClick chooses
    // the action by comparing Sender with the three buttons.
    Novo1->OnClick = [this](Component*) { B_AlteraClick(B_Novo); };
    Altera1->OnClick = [this](Component*) { B_AlteraClick(B_Altera); };
    Exclui1->OnClick = [this](Component*) { B_AlteraClick(B_Exclui); };
    B_Print->OnClick = [this](Component* s) { B_PrintClick(s); };
    B_Cancela = CriaBotaoBarra(*this, ToolBar1, "B_Cancela", "&Cancelar", "");
    B_Cancela->OnClick = [this](Component* s) { B_CancelaClick(s); };
    B_Libera = CriaBotaoBarra(*this, ToolBar1, "B_Libera", "&Liberar", "");
    B_Libera->OnClick = [this](Component* s) { B_LiberaClick(s); };

    DBLookupComboBox1 = new DBLookupComboBox(this, "DBLookupComboBox1", this);
    DBLookupComboBox1->SetListSource(&DS_Empresa);
    DBLookupComboBox1->SetKeyField("CODIGO_EMPRESA");
    DBLookupComboBox1->SetListField("RAZAO_SOCIAL");
    DBLookupComboBox1->OnChange = [this](Component*) { Atualizar(); };
    U_DistribuicaoZidovuve::Posiciona(DBLookupComboBox1, 8, 48, 300, 21);
    auto caixa = [this](const char* nome, const char* texto, int esquerda) {
        auto* c = new CheckBox(this, nome, this);
        c->Caption = texto;
        U_DistribuicaoZidovuve::Posiciona(c, esquerda, 50, 100, 17);
        c->OnClick = [this](Component*) { Atualizar(); };
        return c;
    };
    cbGeradas = caixa("cbGeradas", "Geradas", 320);
    cbImpressos = caixa("cbImpressos", "Impressos", 430);
    cbCancelados = caixa("cbCancelados", "Cancelados", 540);
    // Checked only once all three boxes exist, because their click handler calls Atualizar, which
    // reads every one of them.
    cbGeradas->SetChecked(true);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->SetDataSource(&DS_ManifestoCarga);
    DBGrid1->Columns = {{"NUMERO_MANIFESTO", "Número"}, {"DATA_EMISSAO", "Emissão"},     {"NUMERO_CTRC", "CTRC"},
                        {"REMETENTE", "Remetente"},     {"DESTINATARIO", "Destinatário"}, {"VALOR_TOTAL", "Valor Total"},
                        {"SITUACAO", "Situação"}};
    for (auto& c : DBGrid1->Columns)
        c.ReadOnly = true;
    // Blue marks generated rows and black printed ones; red takes the rest, cancelled rows among
    // them.
    DBGrid1->OnRowColor = [](DBGrid& grade, Dataset& linha) {
        const std::string s = linha.FieldByName("SITUACAO").AsString();
        return RowText(grade, s == "G" ? clBlue : s == "I" ? clBlack : clRed);
    };
    // A double click follows the state of the button, so a printed or cancelled manifest doesn't
    // open for changes this way.
    DBGrid1->OnDblClick = [this](Component*) {
        if (B_Altera->Enabled)
            B_AlteraClick(B_Altera);
    };
    U_DistribuicaoZidovuve::Posiciona(DBGrid1, 4, 76, 760, 380);
    Grid = DBGrid1;
    RDprint.TamanhoQteLinhas = 51;
    RDprint.TamanhoQteColunas = 170;
    RDprint.TamanhoQteLPP = pr::Seis;
    RDprint.FonteTamanhoPadrao = pr::S20cpp;
    RDprint.PortaComunicacao = "LPT1";
    RDprint.OpcoesPreview.Preview = false;
    Width = 780;
    Height = 500;
}

// The body runs before C++ destroys the members of this class, which matters because the controls'
// handlers capture this and use those members.
TF_ManifestoCarga::~TF_ManifestoCarga() { DestroyComponents(); }

// Reads the list again for the chosen company and the checked states; the filter and company
// controls call it, as do the actions that change SITUACAO.
void TF_ManifestoCarga::Atualizar()
{
    Q_ManifestoCarga.Close();
    // An unchecked box sends null, which matches no row inside IN. With only "Geradas" checked the
    // list is IN ('G', null, null) and shows 'G' alone; with none checked it is empty.
    auto estado = [this](const char* nome, const CheckBox* caixa, const char* valor) {
        if (caixa->Checked())
            Q_ManifestoCarga.ParamByName(nome).SetAsString(valor);
        else
            Q_ManifestoCarga.ParamByName(nome).SetValue(Variant::Null());
    };
    estado("Geradas", cbGeradas, "G");
    estado("Impressos", cbImpressos, "I");
    estado("Cancelados", cbCancelados, "C");
    Q_ManifestoCarga.ParamByName("CODIGO_EMPRESA").SetValue(DBLookupComboBox1->KeyValue());
    Q_ManifestoCarga.Open();
    // Called directly as well, so that the buttons are right even when the new list has no row to
    // scroll to.
    Q_ManifestoCargaAfterScroll(Q_ManifestoCarga);
}

void TF_ManifestoCarga::FormShow(Component* Sender)
{
    Q_Empresa.Close();
    Q_Empresa.Open();
    // The company must be set before Atualizar, which filters by the box's key, and after
    // Q_Empresa is open, since the box takes its entries from there.
    DBLookupComboBox1->SetKeyValue(U_TALVO::EmpresaAtual());
    Atualizar();
    TF_EntryGrid2::FormShow(Sender);
    Q_ManifestoCargaAfterScroll(Q_ManifestoCarga);
    // Cleared last, so that a 1 set before the window is shown still counts for an insert made
    // while this method runs; later inserts then don't take over the bill of F_Fretes_CTRC.
    frete = 0;
}

// Allows only the steps that fit the row: 'G' can be changed, deleted, printed or cancelled, 'I'
// cancelled or released, 'C' only released. A closed or empty list gives an empty state and turns
// all of them off. Deleting also needs NO_Delete to be false.
void TF_ManifestoCarga::Q_ManifestoCargaAfterScroll(Dataset& Q)
{
    const std::string s = Q.Active() && !Q.IsEmpty() ? Q.FieldByName("SITUACAO").AsString() : "";
    B_Altera->Enabled = Altera1->Enabled = s == "G";
    B_Exclui->Enabled = Exclui1->Enabled = s == "G" && !NO_Delete;
    B_Print->Enabled = s == "G";
    B_Libera->Enabled = !s.empty() && s != "G";
    B_Cancela->Enabled = !s.empty() && s != "C";
}

void TF_ManifestoCarga::B_AlteraClick(Component* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_ManifestoCargaDetalhe = Create<TF_ManifestoCargaDetalhe>(this, *this);
    // Takes ownership of the new window, so it is destroyed when this method ends, also when one
    // of the calls below throws.
    Owned<TF_ManifestoCargaDetalhe> detalhe(F_ManifestoCargaDetalhe.get());
    if (Sender == B_Novo)
        detalhe->NovoRegistro(Q_ManifestoCarga);
    else if (Sender == B_Altera)
        detalhe->AlteraRegistro(Q_ManifestoCarga);
    else if (Sender == B_Exclui)
        detalhe->ExcluiRegistro(Q_ManifestoCarga);
}

void TF_ManifestoCarga::Q_ManifestoCargaAfterInsert(Dataset& D)
{
    // The key is set as soon as the row is inserted; Q_ManifestoCargaBeforePost fills in nothing
    // for a row without one.
    D.FieldByName("ID_MANIFESTO_CARGA").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_PEC.SQ_MANIFESTO_CARGA"));
    if (frete == 1 && F_Fretes_CTRC) {
        // The bill the freight list has current; its id too, so that the manifest belongs to it even unfilled.
        D.FieldByName("NUMERO_CTRC").SetAsVariant(F_Fretes_CTRC->Q_Fretes.FieldByName("NUMERO_CTRC").AsVariant());
        D.FieldByName("ID_FRETE_CTRC").SetAsVariant(F_Fretes_CTRC->Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant());
    }
}

void TF_ManifestoCarga::Q_ManifestoCargaBeforePost(Dataset& D)
{
    // Only a new row gets its state, company, user and checked number here; a changed row keeps
    // the ones it has.
    if (D.State() != DatasetState::Insert || D.FieldByName("ID_MANIFESTO_CARGA").IsNull())
        return;
    D.FieldByName("SITUACAO").SetAsString("G");
    D.FieldByName("CODIGO_EMPRESA").SetValue(DBLookupComboBox1->KeyValue());
    D.FieldByName("USUARIO_EMISSAO").SetAsString(U_TALVO::UsuarioAtual());
    // The number proposed at show is taken again under the table's lock when another manifest took it.
    U_Fretes_CTRC::ExecutaSQL({"LOCK TABLE TALVO_PEC.MANIFESTO_CARGA IN EXCLUSIVE MODE"}, {});
    // The lock has to come before this test, or another session could add a manifest between the
    // test and the MAX. If 120 is taken and 123 is the highest number, the row gets 124. MAX can't
    // be null here, because at least the matching row exists.
    if (!U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_PEC.MANIFESTO_CARGA WHERE NUMERO_MANIFESTO = :NUMERO"},
                                {{"NUMERO", D.FieldByName("NUMERO_MANIFESTO").AsVariant()}})
             .IsNull())
        D.FieldByName("NUMERO_MANIFESTO").SetAsVariant(U_TALVO::PrimeiroValor(
            {"SELECT MAX(NVL(NUMERO_MANIFESTO, 0)) + 1 FROM TALVO_PEC.MANIFESTO_CARGA"}));
}

void TF_ManifestoCarga::B_CancelaClick(Component*)
{
    if (MessageDlg("Deseja Realmente Cancelar o MANIFESTO ??", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        Q_Cancela.ParamByName("USUARIO").SetAsString(U_TALVO::UsuarioAtual());
        Q_Cancela.ParamByName("ID_MANIFESTO_CARGA").SetValue(Q_ManifestoCarga.FieldByName("ID_MANIFESTO_CARGA").AsVariant());
        Q_Cancela.ExecSQL();
    }
    // Runs after a "No" as well, so the list is refreshed either way.
    Atualizar();
}

void TF_ManifestoCarga::B_LiberaClick(Component*)
{
    // Releasing is also the way to print again, since B_Print is enabled for 'G' alone.
    if (MessageDlg("Deseja Voltar o MANIFESTO para a Situação Gerada ??", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        Q_Libera.ParamByName("ID_MANIFESTO_CARGA").SetValue(Q_ManifestoCarga.FieldByName("ID_MANIFESTO_CARGA").AsVariant());
        Q_Libera.ExecSQL();
    }
    Atualizar();
}

void TF_ManifestoCarga::B_PrintClick(Component* Sender)
{
    TF_EntryGrid2::B_PrintClick(Sender);
    if (!Q_ManifestoCarga.Active() || Q_ManifestoCarga.IsEmpty())
        return;
    // Copied before the job starts, so that the closing step marks this manifest whatever row is
    // current by then.
    const Variant manifesto = Q_ManifestoCarga.FieldByName("ID_MANIFESTO_CARGA").AsVariant();
    // Moves Q_Empresa to the chosen company to read its city for the footer; a company that isn't
    // found leaves the city blank.
    const std::string cidade = Q_Empresa.Locate("CODIGO_EMPRESA", DBLookupComboBox1->KeyValue())
                                   ? Q_Empresa.FieldByName("CIDADE").AsString()
                                   : "";
    pr::JobGuard guarda(RDprint);
    RDprint.Abrir();
    // Whatever the report printed, the manifest ends printed, the job closed and the list read again.
    U_ManifestoCarga::ImprimeRelatorioFrete(RDprint, Q_Relatorio, Q_ManifestoCarga.FieldByName("ID_FRETE_CTRC").AsVariant(),
                                            cidade, [&] {
                                                // The new state is written before Atualizar reads
                                                // the list, otherwise the row would still show as
                                                // generated.
                                                Q_Imprime.ParamByName("ID_MANIFESTO_CARGA").SetValue(manifesto);
                                                Q_Imprime.ExecSQL();
                                                RDprint.Fechar();
                                                Atualizar();
                                            });
}
