// One cell of a salvo grid: its column and row.
#pragma once

class CellInfo {
 public:
  CellInfo(int x, int y) : xIndex(x), yIndex(y) {}

  int XIndex() const { return xIndex; }
  int YIndex() const { return yIndex; }
  bool operator==(const CellInfo&) const = default;

 private:
  int xIndex;
  int yIndex;
};
