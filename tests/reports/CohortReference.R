# The cohort figures as the reference packages compute them, for every cohort file (*.csv with the columns p, p0
# and y) in the folder given: glm for the calibration fits, pROC for the ROC area and its DeLong interval,
# prop.test for Wilson's intervals, rms::val.prob for the Brier score. One line a figure:
#   COHORT ESTIMATE FIGURE VALUE
# ESTIMATE is final (p) or preTest (p0); FIGURE is the key of the figure in `orbika-cli cohort --json`, with the
# bins and the threshold flattened (bins.0.n, threshold.below...), or valProb.Brier, valProb.Intercept,
# valProb.Slope; VALUE has 17 significant digits, or is NA where the figure is undefined.
suppressPackageStartupMessages({
    library(rms)
    library(pROC)
})

folder <- commandArgs(trailingOnly = TRUE)[1]
# The fits run to convergence: glm's default stops once the deviance moves less than 1e-8, which leaves the
# coefficients off by up to about 1e-5.
converged <- glm.control(epsilon = 1e-14, maxit = 100)
edges <- c(0, 8, 11, 20, 30, 40, 50, 60, 70, 80, 90, 100)

number <- function(x) {
    if (length(x) == 0 || is.na(x) || !is.finite(x)) "NA" else sprintf("%.17g", x)
}

cat("reference qnorm975", number(qnorm(0.975)), "\n")

for (path in sort(list.files(folder, pattern = "\\.csv$", full.names = TRUE))) {
    cohort <- sub("\\.csv$", "", basename(path))
    data <- read.csv(path, colClasses = c("numeric", "numeric", "integer"))
    for (estimate in c("final", "preTest")) {
        p <- if (estimate == "final") data$p else data$p0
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
            if (events >= 2 && n - events >= 2) {
                interval <- as.numeric(ci.auc(curve, method = "delong"))
                low <- interval[1]
                high <- interval[3]
            }
        }
        say("cStatistic", area)
        say("cStatisticLow", low)
        say("cStatisticHigh", high)

        constant <- n > 0 && length(unique(p)) == 1
        separated <- both && (max(p[y == 0]) <= min(p[y == 1]) || max(p[y == 1]) <= min(p[y == 0]))
        intercept <- NA
        slope <- NA
        if (both && !constant && !separated) {
            fit <- glm(y ~ qlogis(p), family = binomial, control = converged)
            if (fit$converged) {
                intercept <- coef(fit)[[1]]
                slope <- coef(fit)[[2]]
            }
        }
        say("calibrationIntercept", intercept)
        say("calibrationSlope", slope)
        large <- NA
        if (both) {
            fit <- glm(y ~ 1, offset = qlogis(p), family = binomial, control = converged)
            if (fit$converged) large <- coef(fit)[[1]]
        }
        say("calibrationInTheLarge", large)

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
    }
}
