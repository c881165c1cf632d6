#pragma once

#include <vector>

#include "framework/empty.h"

namespace vexor {

class BinaryFile;

// A growable list of (x, y) points in which either value may be empty (-32767), with the editing operations
// of a table view. Indices are 0-based.
class XYDataSet {
 public:
  XYDataSet();
  // Copies the points; the copy's capacity is the source's count and its cursor is empty.
  XYDataSet(const XYDataSet& other);
  XYDataSet& operator=(const XYDataSet&) = delete;
  virtual ~XYDataSet() = default;

  virtual bool IsModelled() const { return false; }
  // Empties every slot of the capacity; count 0.
  virtual bool Clear();

  bool GetPoint(int i, double* x, double* y) const;
  bool First(double* x, double* y);
  bool Next(double* x, double* y);
  void Append(double x, double y);
  bool Remove(int i);
  bool SetX(int i, double x);
  bool SetY(int i, double y);
  // Rows a table view shows: the points plus one free row when the last point is complete (1 when empty).
  int RowCount() const;
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  bool IsComplete() const;
  // Sorts into ascending x by neighbour exchanges (stable), moving x and y together.
  bool SortByX();
  void SwapPoints(int i, int j);
  // One chunk of revision 1: count, capacity, then count (x, y) pairs. A failed recall reports through the
  // file's error text and leaves the set as it was.
  virtual bool Store(BinaryFile& file) const;
  virtual bool Recall(BinaryFile& file);
  // The largest capacity a recall accepts (the capacity is not backed by stored points).
  static constexpr int kMaxRecalledCapacity = 1 << 20;

  // The raw slot i of the capacity (for checks of empty slots); empty outside the capacity.
  double SlotX(int i) const { return i >= 0 && i < capacity_ ? x_[i] : kEmpty; }
  double SlotY(int i) const { return i >= 0 && i < capacity_ ? y_[i] : kEmpty; }

 protected:
  static constexpr int kGrowth = 10;

  std::vector<double> x_;
  std::vector<double> y_;
  int count_ = 0;
  int capacity_ = kGrowth;
  int cursor_ = 0;
};

// Statistics of a fitted model against the points of an XYDataSet: an optional x range, R², the largest and
// smallest percentage errors with their x, and per-point predicted values and errors. The model value comes
// from a subclass.
class FittedXYDataSet : public XYDataSet {
 public:
  FittedXYDataSet();
  // Copies the points, the bounds and the five results (not the per-point arrays).
  FittedXYDataSet(const FittedXYDataSet& other);

  // Clears the points, empties the results and removes the bounds.
  virtual void Reset();
  // The model's value at x (-32767 when there is no model).
  virtual double ModelValue(double x) const { return kEmpty; }
  virtual bool ComputeStatistics();
  bool ComputeDeviations();

  // One chunk of revision 1: the points' chunk, the bounds and results, the per-point array length, then
  // that many (predicted value, error) pairs.
  bool Store(BinaryFile& file) const override;
  bool Recall(BinaryFile& file) override;

  bool InRange(double x) const;
  bool GetPointInRange(int k, double* x, double* y) const;

  void SetXMaximum(double x) { x_maximum_ = x; }
  void SetXMinimum(double x) { x_minimum_ = x; }
  double XMaximum() const { return x_maximum_; }
  double XMinimum() const { return x_minimum_; }
  double RSquared() const { return r_squared_; }
  double LargestError() const { return largest_error_; }
  double SmallestError() const { return smallest_error_; }
  double XAtLargestError() const { return x_at_largest_error_; }
  double XAtSmallestError() const { return x_at_smallest_error_; }
  int DeviationsLength() const { return deviations_length_; }
  double Predicted(int i) const { return i >= 0 && i < deviations_length_ ? predicted_[i] : kEmpty; }
  double PercentError(int i) const { return i >= 0 && i < deviations_length_ ? errors_[i] : kEmpty; }

 protected:
  void EmptyResults();

  double x_maximum_ = kEmpty;
  double x_minimum_ = kEmpty;
  double r_squared_ = kEmpty;
  double largest_error_ = kEmpty;
  double smallest_error_ = kEmpty;
  double x_at_largest_error_ = kEmpty;
  double x_at_smallest_error_ = kEmpty;
  std::vector<double> predicted_;
  std::vector<double> errors_;
  int deviations_length_ = static_cast<int>(kEmpty);
};

}  // namespace vexor
