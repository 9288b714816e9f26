# The cohort figures as the reference packages compute them, for every cohort file (*.csv with the columns p, p1,
# p0 and y) in the folder given: glm and confint.default for the calibration fits and their Wald intervals, pROC for
# the ROC area, its DeLong interval and the paired DeLong test, prop.test for Wilson's intervals, rms::val.prob for
# the Brier score, Hmisc::rcspline.eval for the spline of the flexible calibration. One line a figure:
#   COHORT ESTIMATE FIGURE VALUE
# ESTIMATE is final (p), afterImaging (p1) or preTest (p0), or all for the figures of the whole cohort; FIGURE is the
# key of the figure in `orbika-cli cohort --json`, with objects and arrays flattened (bins.0.n, threshold.below,
# flexibleCalibration.curve.7.low...), or valProb.Brier, valProb.Intercept, valProb.Slope; VALUE has 17 significant
# digits, or is NA where the figure is undefined.
suppressPackageStartupMessages({
    library(rms)
    library(pROC)
})

folder <- commandArgs(trailingOnly = TRUE)[1]
# The fits run to convergence: glm's default stops once the deviance moves less than 1e-8, which leaves the
# coefficients off by up to about 1e-5.
converged <- glm.control(epsilon = 1e-14, maxit = 100)
# glm's covariance comes from the weights of its last iteration's start; run once more from the maximum, so that
# the Wald intervals are those of the information at the maximum itself.
atMaximum <- function(fit) {
    if (!fit$converged) return(fit)
    suppressWarnings(update(fit, start = coef(fit)))
}
edges <- c(0, 8, 11, 20, 30, 40, 50, 60, 70, 80, 90, 100)

number <- function(x) {
    if (length(x) == 0 || is.na(x) || !is.finite(x)) "NA" else sprintf("%.17g", x)
}

cat("reference qnorm975", number(qnorm(0.975)), "\n")

for (path in sort(list.files(folder, pattern = "\\.csv$", full.names = TRUE))) {
    cohort <- sub("\\.csv$", "", basename(path))
    data <- read.csv(path, colClasses = c("numeric", "numeric", "numeric", "integer"))
    estimates <- list(final = data$p, afterImaging = data$p1, preTest = data$p0)
    for (estimate in names(estimates)) {
        p <- estimates[[estimate]]
        y <- data$y
        say <- function(figure, value) cat(cohort, estimate, figure, number(value), "\n")
        n <- length(y)
        events <- sum(y)
        say("n", n)
        say("events", events)
        say("prevalence", if (n > 0) mean(y) else NA)
        say("meanPredicted", if (n > 0) mean(p) else NA)
        say("brier", if (n > 0) mean((p - y)^2) else NA)

        both <- events > 0 && events < n
        area <- NA
        low <- NA
        high <- NA
        if (both) {
            curve <- roc(y, p, levels = c(0, 1), direction = "<", quiet = TRUE)
            area <- as.numeric(auc(curve))
            # No interval of no width: where DeLong's variance is 0 (an area of 0 or 1, or one estimate for all).
            if (events >= 2 && n - events >= 2 && suppressWarnings(var(curve, method = "delong")) > 0) {
                interval <- as.numeric(ci.auc(curve, method = "delong"))
                low <- interval[1]
                high <- interval[3]
            }
        }
        say("cStatistic", area)
        say("cStatisticLow", low)
        say("cStatisticHigh", high)
        say("observedExpected", if (events > 0) events / sum(p) else NA)
        spread <- if (events > 0) qnorm(0.975) * sqrt(1 / events - 1 / n) else NA
        say("observedExpectedLow", if (events > 0) exp(log(events / sum(p)) - spread) else NA)
        say("observedExpectedHigh", if (events > 0) exp(log(events / sum(p)) + spread) else NA)
        say("clamped.low", sum(p == 0.01))
        say("clamped.high", sum(p == 0.99))

        constant <- n > 0 && length(unique(p)) == 1
        separated <- both && (max(p[y == 0]) <= min(p[y == 1]) || max(p[y == 1]) <= min(p[y == 0]))
        linear <- NULL
        wald <- matrix(NA, 2, 2)
        if (both && !constant && !separated) {
            fit <- atMaximum(glm(y ~ qlogis(p), family = binomial, control = converged))
            if (fit$converged) {
                linear <- fit
                wald <- confint.default(fit)
            }
        }
        say("recalibrationIntercept", if (is.null(linear)) NA else coef(linear)[[1]])
        say("recalibrationInterceptLow", wald[1, 1])
        say("recalibrationInterceptHigh", wald[1, 2])
        say("calibrationSlope", if (is.null(linear)) NA else coef(linear)[[2]])
        say("calibrationSlopeLow", wald[2, 1])
        say("calibrationSlopeHigh", wald[2, 2])
        large <- NA
        largeWald <- c(NA, NA)
        if (both) {
            fit <- atMaximum(glm(y ~ 1, offset = qlogis(p), family = binomial, control = converged))
            if (fit$converged) {
                large <- coef(fit)[[1]]
                largeWald <- confint.default(fit)[1, ]
            }
        }
        say("calibrationInTheLarge", large)
        say("calibrationInTheLargeLow", largeWald[1])
        say("calibrationInTheLargeHigh", largeWald[2])

        # The flexible calibration: the outcome on a restricted cubic spline of the logit, or on the logit itself
        # where fewer than three knots are distinct.
        flexible <- FALSE
        if (!is.null(linear)) {
            x <- qlogis(p)
            knots <- unique(quantile(x, c(0.05, 0.35, 0.65, 0.95), type = 7, names = FALSE))
            grid <- seq(0.01, 0.99, by = 0.01)
            if (length(knots) >= 3) {
                X <- rcspline.eval(x, knots = knots, inclx = TRUE)
                G <- rcspline.eval(qlogis(grid), knots = knots, inclx = TRUE)
            } else {
                knots <- numeric(0)
                X <- matrix(x)
                G <- matrix(qlogis(grid))
            }
            fit <- atMaximum(suppressWarnings(glm(y ~ X, family = binomial, control = converged)))
            # A fit that runs off to fitted probabilities of 0 or 1 has no finite maximum.
            if (fit$converged && !anyNA(coef(fit)) && all(fitted(fit) > 1e-8 & fitted(fit) < 1 - 1e-8)) {
                flexible <- TRUE
                for (i in seq_along(knots)) say(sprintf("flexibleCalibration.knots.%d", i - 1), knots[i])
                M <- cbind(1, G)
                lp <- as.numeric(M %*% coef(fit))
                se <- sqrt(rowSums((M %*% vcov(fit)) * M))
                for (i in seq_along(grid)) {
                    point <- function(figure, value) say(sprintf("flexibleCalibration.curve.%d.%s", i - 1, figure), value)
                    point("p", grid[i])
                    point("observed", plogis(lp[i]))
                    point("low", plogis(lp[i] - qnorm(0.975) * se[i]))
                    point("high", plogis(lp[i] + qnorm(0.975) * se[i]))
                }
                d <- abs(fitted(fit) - p)
                say("flexibleCalibration.ici", mean(d))
                say("flexibleCalibration.e50", quantile(d, 0.5, type = 7, names = FALSE))
                say("flexibleCalibration.e90", quantile(d, 0.9, type = 7, names = FALSE))
                say("flexibleCalibration.emax", max(d))
            }
        }
        if (!flexible) say("flexibleCalibration", NA)

        for (k in 1:30) {
            t <- k / 100
            point <- function(figure, value) say(sprintf("decisionCurve.%d.%s", k - 1, figure), value)
            staged <- p >= t
            benefit <- if (n > 0) sum(staged & y == 1) / n - sum(staged & y == 0) / n * t / (1 - t) else NA
            all <- if (n > 0) events / n - (1 - events / n) * t / (1 - t) else NA
            point("threshold", t)
            point("netBenefit", benefit)
            point("netBenefitAll", all)
            point("stagingAvoidedPer100", 100 * (benefit - all) * (1 - t) / t)
        }

        # Riley et al.'s sample sizes, for the final estimate only.
        if (estimate == "final") {
            top <- function(figure, value) cat(cohort, "all", figure, number(value), "\n")
            phi <- if (n > 0) events / n else NA
            top("sampleSize.observedExpected", if (both) ceiling((1 - phi) / (phi * 0.051^2)) else NA)
            slopeSize <- NA
            if (both) {
                l <- qlogis(p)
                w <- p * (1 - p)
                I <- matrix(c(mean(w), mean(w * l), mean(w * l), mean(w * l^2)), 2)
                if (det(I) > 1e-12 * I[1, 1] * I[2, 2]) slopeSize <- ceiling(solve(I)[2, 2] / 0.051^2)
            }
            top("sampleSize.calibrationSlope", slopeSize)
            cSize <- NA
            if (both && area > 0 && area < 1) {
                m <- 1:2e6
                se <- sqrt(area * (1 - area) * (1 + (m / 2 - 1) * (1 - area) / (2 - area) +
                    (m / 2 - 1) * area / (1 + area)) / (m^2 * phi * (1 - phi)))
                cSize <- which(se <= 0.0255)[1]
            }
            top("sampleSize.cStatistic", cSize)
        }

        if (both && !constant && !separated) {
            checked <- suppressWarnings(val.prob(p, y, pl = FALSE))
            say("valProb.Brier", checked[["Brier"]])
            say("valProb.Intercept", checked[["Intercept"]])
            say("valProb.Slope", checked[["Slope"]])
        }

        percent <- p * 100
        for (i in seq_len(length(edges) - 1)) {
            from <- edges[i]
            to <- edges[i + 1]
            inside <- percent >= from & (percent < to | (to == 100 & percent <= 100))
            count <- sum(inside)
            involved <- sum(y[inside])
            bin <- function(figure, value) say(sprintf("bins.%d.%s", i - 1, figure), value)
            bin("from", from)
            bin("to", to)
            bin("n", count)
            bin("events", involved)
            wilson <- if (count > 0) suppressWarnings(prop.test(involved, count, correct = FALSE))$conf.int else NA
            bin("meanPredicted", if (count > 0) mean(p[inside]) else NA)
            bin("observed", if (count > 0) involved / count else NA)
            bin("observedLow", if (count > 0) wilson[1] else NA)
            bin("observedHigh", if (count > 0) wilson[2] else NA)
        }

        below <- p < 0.08
        count <- sum(below)
        involved <- sum(y[below])
        wilson <- if (count > 0) suppressWarnings(prop.test(involved, count, correct = FALSE))$conf.int else NA
        say("threshold.below", count)
        say("threshold.belowEvents", involved)
        say("threshold.unforeseenRate", if (count > 0) involved / count else NA)
        say("threshold.unforeseenLow", if (count > 0) wilson[1] else NA)
        say("threshold.unforeseenHigh", if (count > 0) wilson[2] else NA)
        say("threshold.sensitivity", if (events > 0) sum(y == 1 & !below) / events else NA)
        say("threshold.specificity", if (n - events > 0) sum(y == 0 & below) / (n - events) else NA)
        wilson <- function(part, whole) {
            if (whole > 0) suppressWarnings(prop.test(part, whole, correct = FALSE))$conf.int else c(NA, NA)
        }
        sensitivity <- wilson(sum(y == 1 & !below), events)
        specificity <- wilson(sum(y == 0 & below), n - events)
        say("threshold.sensitivityLow", sensitivity[1])
        say("threshold.sensitivityHigh", sensitivity[2])
        say("threshold.specificityLow", specificity[1])
        say("threshold.specificityHigh", specificity[2])
    }

    # DeLong's paired test of the areas, where both outcomes occur twice; the test is not defined where the
    # variance of the difference is 0 (the two estimates place every report alike).
    y <- data$y
    pairs <- list(c("final", "preTest"), c("final", "afterImaging"), c("afterImaging", "preTest"))
    for (i in seq_along(pairs)) {
        a <- pairs[[i]][1]
        b <- pairs[[i]][2]
        top <- function(figure, value) cat(cohort, "all", sprintf("comparisons.%d.%s", i - 1, figure), number(value), "\n")
        events <- sum(y)
        difference <- NA
        test <- NULL
        if (events > 0 && events < length(y)) {
            ra <- roc(y, estimates[[a]], levels = c(0, 1), direction = "<", quiet = TRUE)
            rb <- roc(y, estimates[[b]], levels = c(0, 1), direction = "<", quiet = TRUE)
            difference <- as.numeric(auc(ra)) - as.numeric(auc(rb))
            if (events >= 2 && length(y) - events >= 2) {
                test <- suppressWarnings(roc.test(ra, rb, paired = TRUE, method = "delong"))
                if (diff(test$conf.int) == 0) test <- NULL
            }
        }
        top("difference", difference)
        top("low", if (is.null(test)) NA else test$conf.int[1])
        top("high", if (is.null(test)) NA else test$conf.int[2])
        top("z", if (is.null(test)) NA else test$statistic[[1]])
        top("p", if (is.null(test)) NA else test$p.value)
    }
}
