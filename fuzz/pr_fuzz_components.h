#pragma once

// Component records shared by the fuzz targets of the Peng-Robinson family readers.

#include "thermo/comp_info.h"

namespace vexor::fuzz {

inline CompInfo Component(int id, float tc, float pc, float w, bool hc) {
  CompInfo c;
  c.id = id;
  c.type = hc ? kCompHc : kCompMisc;
  c.tc = tc;
  c.pc = pc;
  c.w = w;
  c.vc = 0.2f;
  c.molw = 30;
  c.sqrttc = 15;
  c.liqden = 500;
  c.boil = 200;
  c.name[0] = 'c';
  return c;
}

}  // namespace vexor::fuzz
