#include "keywords/incomplete_beta.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Closed forms (I_x(a, 1) = x^a, I_x(1, b) = 1 - (1 - x)^b, the symmetric
// median 0.5) and values found by bisection at 40 digits (mpmath), from
// the body to a far tail and to parameters of a hundred thousand.
TEST(IncompleteBeta, InverseMatchesKnownRoots) {
  struct Case {
    double p, a, b, x;
  };
  const Case cases[] = {
      {0.001, 3, 1, 0.1},
      {0.5, 1, 2, 1 - std::sqrt(0.5)},
      {0.5, 0.5, 0.5, 0.5},
      {0.5, 7, 7, 0.5},
      {0.025, 288, 114100, 0.0022356593355058254},
      {2.5e-9, 3, 5, 0.00041508554839010756},
      {0.975, 40, 60, 0.49721751385400668},
      {1e-12, 1000, 2000, 0.27480933435312523},
      {0.3, 2.5, 0.7, 0.70977589121488045},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p << " " << c.a << " " << c.b);
    const double x = inverseRegularizedBeta(c.p, c.a, c.b);
    EXPECT_NEAR(x, c.x, 1e-13 * c.x);
    EXPECT_NEAR(regularizedBeta(x, c.a, c.b), c.p, 1e-10 * c.p);
  }
}

TEST(IncompleteBeta, EndsAndRoundTripsAcrossTheRange) {
  EXPECT_EQ(inverseRegularizedBeta(0, 2, 3), 0);
  EXPECT_EQ(inverseRegularizedBeta(1, 2, 3), 1);
  EXPECT_EQ(regularizedBeta(0, 2, 3), 0);
  EXPECT_EQ(regularizedBeta(1, 2, 3), 1);
  for (const double a : {0.3, 1.0, 4.0, 250.0}) {
    for (const double b : {0.6, 1.0, 9.0, 40000.0}) {
      // A root near 1 is found as 1 - the root of the mirrored tail, as
      // the binomial interval finds it: a double near 1 has too few digits.
      for (const double p : {1e-15, 1e-6, 0.1, 0.5, 0.9}) {
        SCOPED_TRACE(testing::Message() << a << " " << b << " " << p);
        const double x = inverseRegularizedBeta(p, a, b);
        ASSERT_GT(x, 0);
        ASSERT_LT(x, 1);
        EXPECT_NEAR(regularizedBeta(x, a, b), p, p < 0.5 ? 1e-9 * p : 1e-12);
      }
    }
  }
}

// The exact binomial intervals of the textbooks: 0, 1, 5 and 10 of 10.
TEST(IncompleteBeta, ClopperPearsonIntervals) {
  struct Case {
    double k, lower, upper;
  };
  const Case cases[] = {
      {0, 0, 0.30849710781876083},
      {1, 0.0025285785444617845, 0.44501611702819542},
      {5, 0.18708602844739, 0.81291397155261},
      {10, 0.69150289218123917, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    const BinomialInterval interval = clopperPearson(c.k, 10, 0.05);
    EXPECT_NEAR(interval.lower, c.lower, 1e-12);
    EXPECT_NEAR(interval.upper, c.upper, 1e-12);
    EXPECT_NEAR(interval.lowerComplement, 1 - c.lower, 1e-12);
    EXPECT_NEAR(interval.upperComplement, 1 - c.upper, 1e-12);
  }
}

}  // namespace
}  // namespace velmora
