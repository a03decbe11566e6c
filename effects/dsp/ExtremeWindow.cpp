#include "ExtremeWindow.h"

bool ExtremeWindow::resizeKeeping(unsigned n) {
  const unsigned before = ring.size();
  const bool done = ring.resizeKeeping(n);
  if (ring.size() != before) valid = false;
  return done;
}

bool ExtremeWindow::resizeClearing(unsigned n) {
  const unsigned before = ring.size();
  const bool done = ring.resizeClearing(n);
  if (ring.size() != before) valid = false;
  return done;
}

void ExtremeWindow::reset() {
  ring.fill();
  current = ring.fillsWithOne() ? 1.0 : 0.0;
  valid = true;
}

bool ExtremeWindow::mix(ExtremeWindow& a, ExtremeWindow& b, double p, double q, double r,
                        double s) {
  if (!DelayRing::mix(a.ring, b.ring, p, q, r, s)) return false;
  a.valid = false;
  b.valid = false;
  a.maximum();
  b.maximum();
  return true;
}

// Four pairs per step, then pairs, then a last odd slot; the slots are 16-byte aligned.
double ExtremeWindow::scanMax() const {
  const unsigned n = ring.size();
  const double* s = ring.data();
  if (n == 0) return current;
  double m[8] = {s[0], s[0], s[0], s[0], s[0], s[0], s[0], s[0]};
  unsigned i = 0;
  for (; i + 8 <= n; i += 8)
    for (unsigned k = 0; k < 8; ++k) m[k] = s[i + k] > m[k] ? s[i + k] : m[k];
  for (; i + 2 <= n; i += 2)
    for (unsigned k = 0; k < 2; ++k) m[k] = s[i + k] > m[k] ? s[i + k] : m[k];
  if (i < n) m[0] = s[i] > m[0] ? s[i] : m[0];
  double best = m[0];
  for (unsigned k = 1; k < 8; ++k) best = m[k] > best ? m[k] : best;
  return best;
}

double ExtremeWindow::scanMin() const {
  const unsigned n = ring.size();
  const double* s = ring.data();
  if (n == 0) return current;
  double m[8] = {s[0], s[0], s[0], s[0], s[0], s[0], s[0], s[0]};
  unsigned i = 0;
  for (; i + 8 <= n; i += 8)
    for (unsigned k = 0; k < 8; ++k) m[k] = s[i + k] < m[k] ? s[i + k] : m[k];
  for (; i + 2 <= n; i += 2)
    for (unsigned k = 0; k < 2; ++k) m[k] = s[i + k] < m[k] ? s[i + k] : m[k];
  if (i < n) m[0] = s[i] < m[0] ? s[i] : m[0];
  double best = m[0];
  for (unsigned k = 1; k < 8; ++k) best = m[k] < best ? m[k] : best;
  return best;
}
