#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>

// The shipping list gShipList as the item grid shows and edits it: nine
// columns (asset number, three inventory fields, RMA, quoted cost, expected
// return date, cost center, and the hidden mtag). The list lives in the
// application state; the model reads and writes it in place, and its owner
// calls rebind() after changing the list directly.
class ShipListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Asset = 0, I4202, I4203, I4206, Rma, Cost, ReturnDate, CostCenter, Mtag, Count };
    // Cells whose column carries a button (the date picker).
    static constexpr int ButtonRole = Qt::UserRole + 1;

    explicit ShipListModel(QObject* parent = nullptr);

    // A cost as the list holds it: a plain number, "." its decimal point, at
    // least two decimals ("12.50", "12.345").
    static QString costText(double amount);
    // The amount of a cost the list holds; 0 for none.
    static double costOf(const QVariant& cell);

    void setCaptions(const QStringList& captions);
    void setCostCenterEditable(bool editable);
    // Decides whether a typed value may go into a cell; refuses by telling the
    // user. Unset: every value is taken.
    void setValidator(std::function<bool(int column, QVariant& value)> validator);
    void rebind();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The RMA column's background: white, or the host's required colour.
    void setRmaColour(const QColor& colour);

private:
    QStringList mCaptions;
    bool mCostCenterEditable = false;
    QColor mRmaColour;
    std::function<bool(int, QVariant&)> mValidator;
};
