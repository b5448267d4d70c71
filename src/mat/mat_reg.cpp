/* mat_reg.cpp
 *     Layer registration: finds the quarter turn, mirror and shift that carry
 *     one point set onto another, trying the outermost points of both sets as
 *     matching pairs and confirming the best candidates over the whole sets. */
#include "mat.h"
