/*
 * Builds a small form for editing the freight values of one manifest, and holds the discharge
 * arithmetic and the SQL that the closing dialog uses. The form edits the manifest record in place
 * through the console's data source, reached by way of its owner, and takes its edit permissions
 * from flags on that owner. The free functions return SQL as lists of lines; the caller loads them
 * into a query and binds :SEQUENCIAL_ROMANEIO and, for the price tables, :DISTANCIA_KM. One
 * gross-weight expression is shared by the queries, so they weigh an item by the same rule.
 */
#include "billing/U_Faturamento_Detalhe_Romaneio_Frete.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "platform/db/engine/Format.h"

using namespace platform::ui;

TF_Faturamento_Detalhe_Romaneio_Frete::TF_Faturamento_Detalhe_Romaneio_Frete(Component* AOwner, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName))
{
    Caption = "Valor Frete";
    // The form alters the manifest that is already open, so both ways of starting a new record are
    // hidden and disabled.
    B_Novo->Visible = false;
    B_Novo->Enabled = false;
    Novo1->Visible = false;
    Novo1->Enabled = false;
    // The cast gives null when the owner is not the closing dialog; FormShow and the exit handler
    // test for that before they use it.
    fechamento_ = dynamic_cast<TF_Faturamento_Detalhe_Romaneio*>(AOwner);
    // The manifest's data source belongs to the console, the owner of the closing dialog. If
    // either cast fails, the controls below are bound to a null source instead of reading a member
    // through a null pointer.
    auto* console = fechamento_ ? dynamic_cast<TF_Faturamento*>(fechamento_->Owner()) : nullptr;
    platform::db::DataSource* romaneio = console ? &console->DS_Romaneio : nullptr;
    auto campo = [&](const std::string& Nome, const std::string& Campo) {
        auto* edit = new DBEdit(this, Nome, this);
        edit->SetDataSource(romaneio);
        edit->SetDataField(Campo);
        edit->TabStop = true;
        edit->Width = 120;
        edit->Height = 21;
        return edit;
    };
    LbValorFrete = new Label(this, "LbValorFrete", this);
    LbValorFrete->Caption = "Valor Frete (KG)";
    DBEditValorFrete = campo("DBEditValorFrete", "VALOR_FRETE_TABELA");
    DBEditValorDescarga = campo("DBEditValorDescarga", "VALOR_DESCARGA");
    DBMemoJustificativa = new DBMemo(this, "DBMemoJustificativa", this);
    DBMemoJustificativa->DataLink.SetDataSource(romaneio);
    DBMemoJustificativa->DataLink.SetFieldName("JUSTIFICATIVA_ALTERACAO_FRETE");
    DBMemoJustificativa->TabStop = true;
    DBEditValorPedagio = campo("DBEditValorPedagio", "VALOR_PEDAGIO");
    DBEditValorSeguro = campo("DBEditValorSeguro", "VALOR_SEGURO");
    DBEditDespesaAdicional = campo("DBEditDespesaAdicional", "DESPESA_ADICIONAL_FRETE");
    // The order of this list is the order of the rows on the form. The freight value is left out
    // because its caption is a member that FormShow replaces, while these captions are fixed.
    const std::pair<Control*, const char*> rotulos[] = {
        {DBEditValorDescarga, "Valor Descarga"}, {DBMemoJustificativa, "Justificativa"},
        {DBEditValorPedagio, "Valor Pedágio"},   {DBEditValorSeguro, "Valor Seguro"},
        {DBEditDespesaAdicional, "Despesa Adicional"}};
    LbValorFrete->Top = DBEditValorFrete->Top = 40;
    LbValorFrete->Left = 8;
    LbValorFrete->Width = 125;
    LbValorFrete->Height = 17;
    DBEditValorFrete->Left = 140;
    // The first listed row comes one step of 26 below the freight value at 40.
    int topo = 66;
    for (const auto& [controle, rotulo] : rotulos) {
        auto* label = new Label(this, controle->Name() + "_Label", this);
        label->Caption = rotulo;
        label->Top = controle->Top = topo;
        label->Left = 8;
        label->Width = 125;
        label->Height = 17;
        controle->Left = 140;
        // The memo takes a taller step because it is 64 high. The tops come out as 66 for the
        // discharge, 92 for the memo, 162 for the toll, 188 for the insurance and 214 for the
        // extra expense, leaving topo at 240 and the form 300 high.
        topo += controle == DBMemoJustificativa ? 70 : 26;
    }
    DBMemoJustificativa->Height = 64;
    DBMemoJustificativa->Width = 320;
    Height = topo + 60;
    Width = 500;
    DBEditValorFrete->OnExit = [this](Component* Sender) { DBEditValorFreteExit(Sender); };
}

// The components are destroyed here, while the members of this class still exist; in a base
// destructor this part of the object would already be gone.
TF_Faturamento_Detalhe_Romaneio_Frete::~TF_Faturamento_Detalhe_Romaneio_Frete() { DestroyComponents(); }

void TF_Faturamento_Detalhe_Romaneio_Frete::FormShow(Component* Sender)
{
    // The first field is set before the base handler runs, so that it is in place for whatever
    // that handler does with it.
    FirstTabField = DBEditValorFrete;
    TF_DetailGrid2::FormShow(Sender);
    if (!fechamento_)
        return;
    // The caption depends on the kind of price table. With the query closed or empty, the caption
    // given in the constructor stays.
    if (fechamento_->Q_ValoresTelaAutomatico.Active() && !fechamento_->Q_ValoresTelaAutomatico.IsEmpty())
        LbValorFrete->Caption = fechamento_->Q_ValoresTelaAutomatico.FieldByName("LABEL_FRETE").AsString();
    // The flags come from the dialog's AtualizaValoresTela, which sets them to false before it
    // looks at the carrier's calculation, so without automatic freight these four edits are
    // read-only. The freight value and the justification are not in the list and stay editable.
    const std::pair<DBEdit*, bool> permitidos[] = {{DBEditValorDescarga, fechamento_->vPermiteAlterarDescarga},
                                                   {DBEditValorPedagio, fechamento_->vPermiteAlterarPedagio},
                                                   {DBEditValorSeguro, fechamento_->vPermiteAlterarSeguro},
                                                   {DBEditDespesaAdicional, fechamento_->vPermiteAlterarDespAdic}};
    for (const auto& [edit, permite] : permitidos) {
        edit->ReadOnly = !permite;
        edit->Color = permite ? clWindow : clBtnFace;
    }
}

void TF_Faturamento_Detalhe_Romaneio_Frete::DBEditValorFreteExit(Component*)
{
    // Leaving the freight value compares the manifest's total freight with that of its containers,
    // and the user may then replace the total in the same record.
    if (fechamento_)
        fechamento_->validarFreteContainer();
}

namespace U_Faturamento_Detalhe_Romaneio_Frete {

double ValorDescarga(double ValorTonelada, double Capacidade, double PesoBruto, bool DesconsiderarCapacidade)
{
    // The capacity is charged even when the load is lighter. At 50 a tonne with a capacity of
    // 30000 kg, a load of 25000 kg costs 0.05 * 30000 = 1500, or 1250 when the capacity is
    // disregarded; a load of 32000 kg costs 1600. A capacity of 0 falls back to the gross weight.
    const double peso = Capacidade >= PesoBruto && !DesconsiderarCapacidade ? Capacidade : PesoBruto;
    // Counted in decimals: 1,10 a ton over 3.000 kg is 3,30, not a binary 3,3000000000000003.
    using platform::db::engine::DecimalProduct;
    using platform::db::engine::DecimalQuotient;
    return DecimalProduct(DecimalQuotient(ValorTonelada, 1000.0), peso);
}

std::string PesoBrutoItemSQL()
{
    // A recorded gross weight wins, even when it is 0. Otherwise the invoiced quantity gets the
    // tare per unit added: 100 units with 10 packages of 0.01, a packaging of 0.4 and no
    // production tare give 100 + 0.5 * 100 = 150. For the classification 'CCO' the result is the
    // bare 100. The query that embeds this must use the aliases I, PR and EB.
    return "NVL(I.QUANTIDADE_PESO_BRUTO, NVL(I.QUANTIDADE_FATURAR, 0) + "
           "CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 0 "
           "ELSE (NVL(PR.EMBALAGEM_INDIVIDUAL, 0) * NVL(PR.QUANTIDADE_EMBALAGEM, 0) + NVL(EB.PESO, 0) + "
           "NVL(PR.TARA_PRODUCAO, 0)) * NVL(I.QUANTIDADE_FATURAR, 0) END)";
}

namespace {

// One row per order of the manifest with its gross weight, freight, retention and the manifest's totals.
std::vector<std::string> PedidosFrete()
{
    // The OVER () columns repeat the manifest's totals on each row, so callers can read them from
    // whichever row is current. COBRAR_FRETE_VENDA is the highest flag of the manifest and decides
    // whether a column shows, while HABILITA_FRETE_CLIENTE is the order's own. The inner join with
    // IT drops orders without items. A missing customer or company state makes the comparison not
    // true, so that order counts as not interstate.
    return {
        "SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, C.RAZAO_SOCIAL CLIENTE, C.CIDADE CIDADE_CLIENTE, C.UF UF_CLIENTE, ",
        "       R.FRETE, P.VALOR_FRETE, P.VALOR_FRETE_PAGAR, NVL(P.RATEIO_FRETE, 1) RATEIO_FRETE, ",
        "       MAX(NVL(P.COBRAR_FRETE_VENDA, 0)) OVER () COBRAR_FRETE_VENDA, ",
        "       NVL(P.COBRAR_FRETE_VENDA, 0) HABILITA_FRETE_CLIENTE, NVL(P.DESPESA_ADICIONAL, 0) DESPESA_ADICIONAL, ",
        "       CP.DESCRICAO DESCRICAO_CATEGORIA, P.FRETE_VALOR_SERVICO_RETENCAO, P.FRETE_BASE_ICMS_RETENCAO, ",
        "       P.FRETE_ALIQUOTA_ICMS_RETENCAO, P.FRETE_VALOR_ICMS_RETENCAO, P.FRETE_CFOP_RETENCAO, ",
        "       NVL(EQ.CAPACIDADE_CARGA, 0) CAPACIDADE_CARGA, IT.PESO_BRUTO, ",
        "       SUM(IT.PESO_BRUTO) OVER () PESO_BRUTO_TOTAL, ",
        "       SUM(NVL(P.DESPESA_ADICIONAL, 0)) OVER () DESPESA_ADICIONAL_TOTAL, ",
        "       SUM(NVL(P.VALOR_FRETE_PAGAR, 0)) OVER () TOTAL_FRETE_PAGAR, ",
        "       SUM(NVL(P.VALOR_FRETE_PAGAR, 0)) OVER () VALOR_FRETE_PAGAR_TOTAL, ",
        "       SUM(NVL(P.VALOR_FRETE, 0)) OVER () VALOR_FRETE_TOTAL, ",
        "       COUNT(*) OVER () QUANTIDADE_PEDIDO, ",
        "       NVL(P.VALOR_FRETE, 0) * NVL(EQ.CAPACIDADE_CARGA, 0) TOTAL_FRETE_ROMANEIO, ",
        "       CASE WHEN C.UF <> E.UF THEN 1 ELSE 0 END PEDIDO_INTERESTADUAL, ",
        "       SUM(CASE WHEN C.UF <> E.UF THEN 1 ELSE 0 END) OVER () POSSUI_PEDIDO_INTERESTADUAL, ",
        "       SUM(CASE WHEN C.UF <> E.UF THEN IT.ITENS ELSE 0 END) OVER () POSSUI_FORA_ESTADO ",
        "  FROM TALVO_VEN.PEDIDO P ",
        "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ",
        "  JOIN (SELECT I.SEQUENCIAL_PEDIDO, COUNT(*) ITENS, ",
        "               NVL(SUM(" + PesoBrutoItemSQL() + "), 0) PESO_BRUTO ",
        "          FROM TALVO_VEN.ITEM_PEDIDO I ",
        "          LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "          LEFT JOIN TALVO_VEN.EMBALAGEM EB ON EB.ID_EMBALAGEM = PR.ID_EMBALAGEM ",
        "         GROUP BY I.SEQUENCIAL_PEDIDO) IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
        "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
        "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA ",
        "  LEFT JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
        " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
    };
}

}

std::vector<std::string> PedidoFreteSQL()
{
    // Takes the order's rate per kg. Up to the vehicle's capacity, the freight of a full vehicle
    // is shared by weight: at 0.10 with a capacity of 10000, orders of 6000 and 2000 kg pay 750
    // and 250. Above the capacity, an order pays for its own weight: 9000 and 3000 kg pay 900 and
    // 300. The extra expense is added in both cases. The test for zero weight comes first, ahead
    // of the division by the total.
    std::vector<std::string> sql = {
        "SELECT X.*, ",
        "       CASE WHEN X.PESO_BRUTO = 0 THEN 0 ",
        "            WHEN X.PESO_BRUTO_TOTAL > X.CAPACIDADE_CARGA ",
        "              THEN ROUND(NVL(X.VALOR_FRETE, 0) * X.PESO_BRUTO + X.DESPESA_ADICIONAL, 2) ",
        "            ELSE ROUND(ROUND(X.TOTAL_FRETE_ROMANEIO / X.PESO_BRUTO_TOTAL * X.PESO_BRUTO ",
        "                             + X.DESPESA_ADICIONAL, 2), 2) END FRETE_PEDIDO ",
        "  FROM ( ",
    };
    // The order rows go into an inner query because the CASE refers to column aliases and window
    // totals, which SQL does not allow at the level that defines them.
    const auto pedidos = PedidosFrete();
    sql.insert(sql.end(), pedidos.begin(), pedidos.end());
    sql.push_back("       ) X ORDER BY X.SEQUENCIAL_PEDIDO ");
    return sql;
}

std::vector<std::string> FretePedidoAutomaticoSQL()
{
    // The automatic freight needs no FRETE_PEDIDO, so the rows are used without the outer query
    // and are sorted by the inner alias P.
    auto sql = PedidosFrete();
    sql.push_back(" ORDER BY P.SEQUENCIAL_PEDIDO ");
    return sql;
}

namespace {

// The three kinds of manifest a price table applies to: through which calculation of the carrier,
// and whether the sectors of the customers of the manifest and of its child manifests restrict it.
struct TipoRomaneio {
    const char* calculo;
    const char* condicao;
    // When false, a destination table is matched by the manifest's own sector, and a km-band table
    // gets no restriction beyond that sector.
    bool setoresClientes;
};
// The first kind requires both transhipment flags to be off. The other two test one flag apiece,
// so a manifest with both flags on matches both and can list its tables twice.
const TipoRomaneio tiposRomaneio[] = {
    {"FV.ID_CALCULO_FRETE",
     "NVL(R.TRANSBORDO_CARGA, 0) = 0 AND NVL(R.POSSUI_ROMANEIO_TRANSBORDO, 0) = 0 ", true},
    {"FV.ID_CALCULO_TRANSBORDO", "R.POSSUI_ROMANEIO_TRANSBORDO = 1 ", false},
    {"FV.ID_CALCULO_TRANSBORDO", "R.TRANSBORDO_CARGA = 1 ", true},
};

// A sector set on the manifest takes precedence over the customer's. The inner join with the
// orders means that a manifest without orders contributes no sector.
const char* const setoresClientes =
    "(SELECT NVL(RC.ID_SETOR_ENTREGA, CL.ID_SETOR_ENTREGA) "
    "FROM TALVO_VEN.ROMANEIO RC "
    "JOIN TALVO_VEN.PEDIDO PC ON PC.SEQUENCIAL_ROMANEIO = RC.SEQUENCIAL_ROMANEIO "
    "LEFT JOIN TALVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PC.CODIGO_CLIENTE "
    "WHERE RC.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "OR RC.SEQUENCIAL_ROMANEIO_MESTRE = :SEQUENCIAL_ROMANEIO) ";

// The manifest, its carrier's calculation of the kind and the calculation's destination table.
std::vector<std::string> CalculoRomaneio(const TipoRomaneio& Tipo)
{
    // The fragment starts at FROM, so the caller puts its SELECT list before it and further joins
    // and the WHERE after it, using the aliases R, C and PD. The joins are inner: a carrier with
    // no calculation for the manifest's company yields no price table.
    return {
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_VEN.TRANSPORTADORA_FRETE_VENDA FV ",
        "    ON FV.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA AND FV.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
        std::string("  JOIN TALVO_VEN.CALCULO_FRETE C ON C.ID_CALCULO_FRETE = ") + Tipo.calculo + " ",
        "  JOIN TALVO_FRO.TIPO_DESPESA TD ON TD.CODIGO_TIPO_DESPESA = C.CODIGO_TIPO_DESPESA ",
        "  JOIN TALVO_VEN.PRECO_FRETE_DESTINO PD ON PD.ID_PRECO_FRETE_DESTINO = C.ID_PRECO_FRETE_DESTINO ",
    };
}

void Acrescenta(std::vector<std::string>& Sql, const std::vector<std::string>& Linhas)
{
    Sql.insert(Sql.end(), Linhas.begin(), Linhas.end());
}

// A destination table: its item for the sector, the price of the vehicle's fleet type and its km band.
void TabelaDestino(std::vector<std::string>& Sql, const TipoRomaneio& Tipo)
{
    // The column list must match TabelaFaixaKm in number, order and type, because the two are
    // joined by UNION ALL. For 'K' the price is that of the band holding the manifest's net
    // weight, both limits included; MAX reduces overlapping bands to one value, and with no
    // matching band the value is null.
    Acrescenta(Sql, {
        "SELECT PD.ID_PRECO_FRETE_DESTINO || ' - ' || PD.DESCRICAO DESCRICAO_TABELA, TF.DESCRICAO DESCRICAO_FROTA, ",
        "       PI.TIPO_VALOR, EQ.CAPACIDADE_CARGA, TF.CAPACIDADE_KG, ",
        "       CASE WHEN PI.TIPO_VALOR = 'K' ",
        "            THEN (SELECT MAX(KG.VALOR) FROM TALVO_VEN.PRECO_FRETE_FAIXA_KG KG ",
        "                   WHERE KG.ID_PRECO_FRETE_DESTINO_FROTA = PF.ID_PRECO_FRETE_DESTINO_FROTA ",
        "                     AND (SELECT NVL(SUM(IL.QUANTIDADE_PESO), 0) FROM TALVO_VEN.ITEM_PEDIDO IL ",
        "                            JOIN TALVO_VEN.PEDIDO PL ON PL.SEQUENCIAL_PEDIDO = IL.SEQUENCIAL_PEDIDO ",
        "                           WHERE PL.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) ",
        "                         BETWEEN KG.PESO_INICIAL AND KG.PESO_FINAL) ",
        "            ELSE PF.VALOR END VALOR, ",
        "       FK.FATOR, FK.TIPO, FK.VALOR_BONUS_KM, FK.VALOR_BONUS_KM_PESO, FK.FAIXA_KM_INICIAL, FK.PESO_MAXIMO, ",
        "       NULL DISTANCIA_KM_VIAGEM, NULL VALOR_KM ",
    });
    Acrescenta(Sql, CalculoRomaneio(Tipo));
    // Tables with calculation type 0 or null belong here and those with type 1 to TabelaFaixaKm,
    // so no table is priced by both. The km bands are joined with LEFT JOIN, so a price without
    // bands is still listed.
    Acrescenta(Sql, {
        "  JOIN TALVO_VEN.PRECO_FRETE_DESTINO_ITEM PI ON PI.ID_PRECO_FRETE_DESTINO = PD.ID_PRECO_FRETE_DESTINO ",
        "  JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
        "  JOIN TALVO_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = EQ.CODIGO_TIPO ",
        "  JOIN TALVO_VEN.PRECO_FRETE_DESTINO_FROTA PF ",
        "    ON PF.ID_PRECO_FRETE_DESTINO_ITEM = PI.ID_PRECO_FRETE_DESTINO_ITEM AND PF.CODIGO_TIPO = EQ.CODIGO_TIPO ",
        "  LEFT JOIN TALVO_VEN.PRECO_FRETE_FAIXA_KM FK ON FK.ID_PRECO_FRETE_DESTINO_FROTA = PF.ID_PRECO_FRETE_DESTINO_FROTA ",
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
        "   AND NVL(PD.TIPO_CALCULO_FRETE, 0) = 0 ",
        std::string("   AND ") + Tipo.condicao,
        Tipo.setoresClientes ? std::string("   AND PI.ID_SETOR_ENTREGA IN ") + setoresClientes
                             : std::string("   AND PI.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA "),
    });
}

// A km-band table: the band of the manifest's own sector that holds the distance, as a tariff.
void TabelaFaixaKm(std::vector<std::string>& Sql, const TipoRomaneio& Tipo)
{
    // The nulls hold the places of the band columns of TabelaDestino. They also make the bonus
    // conditions in TabelaPrecoSQL untrue, so a tariff gets no bonus. The vehicle is joined with
    // LEFT JOIN here, so a manifest without one can still list its tariffs.
    Acrescenta(Sql, {
        "SELECT PD.ID_PRECO_FRETE_DESTINO || ' - ' || PD.DESCRICAO DESCRICAO_TABELA, TF.DESCRICAO DESCRICAO_FROTA, ",
        "       'V' TIPO_VALOR, EQ.CAPACIDADE_CARGA, TF.CAPACIDADE_KG, V.VALOR_TARIFA VALOR, ",
        "       NULL FATOR, NULL TIPO, NULL VALOR_BONUS_KM, NULL VALOR_BONUS_KM_PESO, NULL FAIXA_KM_INICIAL, ",
        "       NULL PESO_MAXIMO, V.DISTANCIA_KM_VIAGEM, V.VALOR_KM ",
    });
    Acrescenta(Sql, CalculoRomaneio(Tipo));
    Acrescenta(Sql, {
        "  JOIN TALVO_VEN.V_FRETE_DESTINO_FAIXA_KM V ",
        "    ON V.ID_PRECO_FRETE_DESTINO = PD.ID_PRECO_FRETE_DESTINO AND V.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA ",
        "  LEFT JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
        "  LEFT JOIN TALVO_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = EQ.CODIGO_TIPO ",
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
        "   AND PD.TIPO_CALCULO_FRETE = 1 ",
        "   AND :DISTANCIA_KM BETWEEN V.DISTANCIA_INICIAL AND V.DISTANCIA_KM_VIAGEM ",
        std::string("   AND ") + Tipo.condicao,
    });
    if (Tipo.setoresClientes)
        Sql.push_back(std::string("   AND R.ID_SETOR_ENTREGA IN ") + setoresClientes);
}

}

std::vector<std::string> TabelaPrecoSQL()
{
    // The bonuses are added to the table's price. With a band starting at 100 km, a distance of
    // 150 and a bonus of 2 per km, BONUS_KM is 2 * 50 = 100. If the gross weight is also above
    // PESO_MAXIMO and the weight bonus is 1 per km, BONUS_PESO adds 50. The inner levels exist so
    // that the outer one can sum these results by name.
    std::vector<std::string> sql = {
        "SELECT B.*, NVL(B.VALOR, 0) + B.BONUS_KM + B.BONUS_PESO VALOR_TOTAL_FRETE, ",
        "       DECODE(B.TIPO_VALOR, 'F', 'Valor Fechado', 'P', 'Peso', 'C', 'Combinado', 'K', 'Faixa Kg', ",
        "              'M', 'Faixa Km', 'V', 'Tarifa') DESCRICAO_TIPO_VALOR, ",
        "       '(Acima Peso Combinado ' || TRIM(TO_CHAR(B.PESO_MAXIMO, 'FM999G999G990D000')) || ' Kg)' ",
        "         LABEL_PESO_ACIMA ",
        "  FROM (SELECT T.*, PB.PESO_BRUTO PESO_BRUTO_ROMANEIO, ",
        "               CASE WHEN T.FAIXA_KM_INICIAL < :DISTANCIA_KM ",
        "                    THEN NVL(T.VALOR_BONUS_KM, 0) * (:DISTANCIA_KM - T.FAIXA_KM_INICIAL) ELSE 0 END BONUS_KM, ",
        "               CASE WHEN T.PESO_MAXIMO > 0 AND T.PESO_MAXIMO < PB.PESO_BRUTO ",
        "                    THEN NVL(T.VALOR_BONUS_KM_PESO, 0) * (:DISTANCIA_KM - T.FAIXA_KM_INICIAL) ",
        "                    ELSE 0 END BONUS_PESO ",
        "          FROM ( ",
    };
    bool primeiro = true;
    // Two builders over three kinds of manifest give six SELECTs. The builders need the same
    // signature, since the braced list deduces a single function pointer type.
    for (auto ramo : {TabelaDestino, TabelaFaixaKm})
        for (const auto& tipo : tiposRomaneio) {
            // The separator goes before each SELECT but the first, which leaves no dangling UNION
            // ALL at the end.
            if (!primeiro)
                sql.push_back(" UNION ALL ");
            primeiro = false;
            ramo(sql, tipo);
        }
    // PB is an aggregate without GROUP BY, so it returns exactly one row, and the join without a
    // condition does not multiply the price rows.
    Acrescenta(sql, {
        "               ) T, ",
        "               (SELECT NVL(SUM(" + PesoBrutoItemSQL() + "), 0) PESO_BRUTO ",
        "                  FROM TALVO_VEN.ITEM_PEDIDO I ",
        "                  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
        "                  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "                  LEFT JOIN TALVO_VEN.EMBALAGEM EB ON EB.ID_EMBALAGEM = PR.ID_EMBALAGEM ",
        "                 WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) PB ",
        "       ) B ",
    });
    return sql;
}

}

