# The centres' figures and the random-effects meta-analysis as the reference packages compute them, for every file
# in the folder given:
#   NAME.meta.csv (columns yi, vi): metafor's rma on those numbers, one line a figure: META NAME FIGURE VALUE
#   NAME.cohort.csv (columns p, y, account): each account's C statistic (pROC, DeLong), O/E and calibration in the
#     large (glm, confint.default), then rma across the accounts on the logit of C and the log of O/E:
#     ACCOUNT NAME account FIGURE VALUE and POOLED NAME figure FIGURE VALUE
# and the 97.5th percentiles of Student's t: T DF VALUE. VALUE has 17 significant digits, or is NA.
suppressPackageStartupMessages({
    library(metafor)
    library(pROC)
})

folder <- commandArgs(trailingOnly = TRUE)[1]
converged <- glm.control(epsilon = 1e-14, maxit = 100)
settled <- list(threshold = 1e-12, maxiter = 1000)

number <- function(x) {
    if (length(x) == 0 || is.na(x) || !is.finite(x)) "NA" else sprintf("%.17g", x)
}

for (df in c(1:40, 50, 100, 1000)) cat("T", df, number(qt(0.975, df)), "\n")

# What the program gives for one figure pooled: k, the figures back on their own scale, tau^2 on the pooling scale.
pooled <- function(yi, vi, back) {
    k <- length(yi)
    out <- list(k = k, estimate = NA, low = NA, high = NA, tau2 = NA, predictionLow = NA, predictionHigh = NA)
    if (k >= 2) {
        fit <- rma(yi, vi, method = "REML", test = "knha", control = settled)
        plain <- rma(yi, vi, method = "REML", test = "z", control = settled)
        out$estimate <- back(fit$b[[1]])
        out$low <- back(fit$ci.lb)
        out$high <- back(fit$ci.ub)
        out$tau2 <- fit$tau2
        out$seZ <- plain$se
        out$seKnha <- fit$se
        if (k >= 3) {
            half <- qt(0.975, k - 2) * sqrt(plain$tau2 + plain$se^2)
            out$predictionLow <- back(plain$b[[1]] - half)
            out$predictionHigh <- back(plain$b[[1]] + half)
        }
    }
    out
}

for (path in sort(list.files(folder, pattern = "\\.meta\\.csv$", full.names = TRUE))) {
    name <- sub("\\.meta\\.csv$", "", basename(path))
    data <- read.csv(path)
    figures <- pooled(data$yi, data$vi, identity)
    for (figure in names(figures)) cat("META", name, figure, number(figures[[figure]]), "\n")
}

for (path in sort(list.files(folder, pattern = "\\.cohort\\.csv$", full.names = TRUE))) {
    name <- sub("\\.cohort\\.csv$", "", basename(path))
    data <- read.csv(path, colClasses = c("numeric", "integer", "character"))
    logitC <- c()
    logitCv <- c()
    logOE <- c()
    logOEv <- c()
    excludedC <- 0
    excludedOE <- 0
    for (account in sort(unique(data$account), method = "radix")) {
        p <- data$p[data$account == account]
        y <- data$y[data$account == account]
        say <- function(figure, value) cat("ACCOUNT", name, account, figure, number(value), "\n")
        n <- length(y)
        events <- sum(y)
        say("n", n)
        say("events", events)
        both <- events > 0 && events < n
        area <- NA
        low <- NA
        high <- NA
        variance <- NA
        if (both) {
            curve <- roc(y, p, levels = c(0, 1), direction = "<", quiet = TRUE)
            area <- as.numeric(auc(curve))
            if (events >= 2 && n - events >= 2) {
                variance <- var(curve, method = "delong")
                # No interval where DeLong's variance is 0 (a C of 0 or 1): it would be a point.
                if (variance > 0) {
                    interval <- as.numeric(ci.auc(curve, method = "delong"))
                    low <- interval[1]
                    high <- interval[3]
                }
            }
        }
        say("cStatistic", area)
        say("cStatisticLow", low)
        say("cStatisticHigh", high)
        if (!is.na(variance) && variance > 0 && area > 0 && area < 1) {
            logitC <- c(logitC, qlogis(area))
            logitCv <- c(logitCv, variance / (area * (1 - area))^2)
        } else {
            excludedC <- excludedC + 1
        }
        oe <- NA
        oeLow <- NA
        oeHigh <- NA
        if (events >= 1) {
            oe <- events / sum(p)
            v <- 1 / events - 1 / n
            # Every report involved: v is 0 and there is no interval, nor a weight to pool with.
            if (v > 0) {
                oeLow <- exp(log(oe) - qnorm(0.975) * sqrt(v))
                oeHigh <- exp(log(oe) + qnorm(0.975) * sqrt(v))
                logOE <- c(logOE, log(oe))
                logOEv <- c(logOEv, v)
            } else {
                excludedOE <- excludedOE + 1
            }
        } else {
            excludedOE <- excludedOE + 1
        }
        say("observedExpected", oe)
        say("observedExpectedLow", oeLow)
        say("observedExpectedHigh", oeHigh)
        large <- NA
        largeLow <- NA
        largeHigh <- NA
        if (both) {
            fit <- glm(y ~ 1, offset = qlogis(p), family = binomial, control = converged)
            if (fit$converged) {
                large <- coef(fit)[[1]]
                wald <- confint.default(fit)
                largeLow <- wald[1, 1]
                largeHigh <- wald[1, 2]
            }
        }
        say("calibrationInTheLarge", large)
        say("calibrationInTheLargeLow", largeLow)
        say("calibrationInTheLargeHigh", largeHigh)
    }
    c <- pooled(logitC, logitCv, plogis)
    c$excludedAccounts <- excludedC
    oe <- pooled(logOE, logOEv, exp)
    oe$excludedAccounts <- excludedOE
    for (figure in names(c)) cat("POOLED", name, "cStatistic", figure, number(c[[figure]]), "\n")
    for (figure in names(oe)) cat("POOLED", name, "observedExpected", figure, number(oe[[figure]]), "\n")
}
